// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { parseSelectionEvent } from "./selection-event";

describe("parseSelectionEvent", () => {
  it.each([
    [{ Ok: { text: "  Hello\nworld " } }, { kind: "text", text: "  Hello\nworld " }],
    [{ Ok: { text: "a \uFFFC link" } }, { kind: "text", text: "a  link" }],
    [{ Ok: { text: "\uFFFC" } }, { kind: "error", code: "no_selection" }],
    [{ Ok: { text: " \uFFFC\n\uFFFD\u3000" } }, { kind: "error", code: "no_selection" }],
    [{ Ok: { text: "" } }, { kind: "error", code: "no_selection" }],
    [{ Err: "permission_denied" }, { kind: "error", code: "permission_denied" }],
    [{ Ok: { text: 3 } }, { kind: "error", code: "" }],
    [null, { kind: "error", code: "" }],
  ])("%j", (payload, expected) => {
    expect(parseSelectionEvent(payload)).toEqual(expected);
  });
});
