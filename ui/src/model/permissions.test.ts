// SPDX-License-Identifier: MIT
import { expect, it } from "vitest";
import { parsePermissions } from "./permissions";

it.each([
  [{ accessibility: true, screen: false, captureBinding: "Alt+KeyS" }, { accessibility: true, screen: false, captureBinding: "Alt+KeyS" }],
  [{ accessibility: "yes", xwayland: 1, clipboardBinding: null, unknown: true }, {}],
  [null, {}],
  ["granted", {}],
])("a permissions answer %j keeps %j", (answer, read) => {
  expect(parsePermissions(answer)).toEqual(read);
});
