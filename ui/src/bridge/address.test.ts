// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { takeToken, windowKindFromSearch } from "./address";

describe("windowKindFromSearch", () => {
  it.each([
    ["", "main"],
    ["?", "main"],
    ["?preferences=general", "preferences"],
    ["?preferences=", "preferences"],
    ["?preferences", "preferences"],
    ["?lang=zh&preferences=services", "preferences"],
    ["?Preferences=general", "main"],
    ["?preferencesTab=general", "main"],
    ["?x=preferences", "main"],
  ])("%j is the %s window", (search, kind) => {
    expect(windowKindFromSearch(search)).toBe(kind);
  });
});

describe("takeToken", () => {
  it.each([
    ["#token=abc123", "abc123", ""],
    ["token=abc123", "abc123", ""],
    ["#token=a%2Bb%3D", "a+b=", ""],
    ["#token=abc&x=1", "abc", "#x=1"],
    ["#x=1&token=abc", "abc", "#x=1"],
    ["#token=", null, ""],
    ["#x=1", null, "#x=1"],
    ["#", null, ""],
    ["", null, ""],
  ])("%j gives token %j and keeps %j", (hash, token, rest) => {
    expect(takeToken(hash)).toEqual({ token, rest });
  });
});
