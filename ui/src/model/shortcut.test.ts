// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import {
  canonicalShortcut,
  isReservedShortcut,
  normalizeShortcut,
  parseShortcut,
  sameShortcut,
  shortcutLabel,
  shortcutTooltip,
  shortcutWords,
} from "./shortcut";

describe("shortcut forms", () => {
  it.each([
    ["Alt+Shift+KeyT", "Option+Shift+T"],
    ["Option+Shift+T", "Option+Shift+T"],
    ["alt + shift + t", "Option+Shift+T"],
    ["Shift+Alt+T", "Option+Shift+T"],
    ["Alt+Alt+S", "Option+S"],
    ["Cmd+Ctrl+Digit1", "Control+Command+1"],
    ["Meta+Space", "Command+Space"],
    ["Control+Option+Shift+Command+F12", "Control+Option+Shift+Command+F12"],
    ["Shift+Tab", "Shift+Tab"],
  ])("%j reads as %j", (value, words) => {
    const shortcut = parseShortcut(value);
    expect(shortcut).not.toBeNull();
    expect(shortcutWords(shortcut!)).toBe(words);
  });

  it.each(["", "T", "Alt+", "Alt++T", "Fn+T", "Alt+Shift+F13", "Alt+Shift+Enter", "Shift+KeyTT", "Alt+Shift+F0"])(
    "%j is no shortcut",
    (value) => {
      expect(parseShortcut(value)).toBeNull();
    },
  );
});

describe("shortcut field forms", () => {
  it.each([
    // value, normalised, canonical, shown
    ["Alt+Shift+KeyT", "Option+Shift+T", "Option+Shift+T", "Alt+Shift+T"],
    ["Option+Shift+KeyT", "Option+Shift+T", "Option+Shift+T", "Alt+Shift+T"],
    ["Command+Shift+Digit1", "Command+Shift+1", "Shift+Command+1", "Shift+Super+1"],
    ["shift + alt + t", "Shift+Option+T", "Option+Shift+T", "Alt+Shift+T"],
    ["Cmd+Ctrl+Digit1", "Command+Control+1", "Control+Command+1", "Ctrl+Super+1"],
    ["Meta+Space", "Command+Space", "Command+Space", "Super+Space"],
    ["Control+Tab", "Control+Tab", "Control+Tab", "Ctrl+Tab"],
    ["Command+Shift+Option+Control+F12", "Command+Shift+Option+Control+F12", "Control+Option+Shift+Command+F12", "Ctrl+Alt+Shift+Super+F12"],
    // Partial strokes while the recorder waits for the key.
    ["Option+", "Option+", "Option+", "Alt+"],
    ["Shift+Option+", "Shift+Option+", "Option+Shift+", "Alt+Shift+"],
    ["Alt+Enter", "Option+ENTER", "Option+ENTER", "Alt+ENTER"],
    // "KEY" and "DIGIT" go only before a single letter or digit.
    ["Alt+KeyTT", "Option+KEYTT", "Option+KEYTT", "Alt+KEYTT"],
    ["Alt+Digit12", "Option+DIGIT12", "Option+DIGIT12", "Alt+DIGIT12"],
    ["", "", "", ""],
  ])("%j: %j, compared as %j, shown as %j", (value, normalised, canonical, shown) => {
    expect(normalizeShortcut(value)).toBe(normalised);
    expect(canonicalShortcut(value)).toBe(canonical);
    expect(shortcutLabel(value)).toBe(shown);
  });

  it("writes the tooltip with spaced plus signs", () => {
    expect(shortcutTooltip("alt+shift+keyt")).toBe("Alt + Shift + T");
  });

  it.each([
    ["Alt+Shift+KeyT", "Shift+Option+T", true],
    ["Alt+Shift+V", "option+shift+v", true],
    ["Alt+Shift+V", "Alt+Shift+S", false],
    ["Alt+V", "Alt+Shift+V", false],
    ["", "", false],
    ["Alt+Shift+V", "", false],
  ])("%j and %j are the same: %s", (a, b, same) => {
    expect(sameShortcut(a, b)).toBe(same);
  });

  it.each([
    ["Command+Q", true],
    ["Meta+KeyQ", true],
    ["Cmd+Shift+Z", true],
    ["Ctrl+Shift+Z", true],
    ["Control+C", true],
    // Ctrl is what programs here copy, paste and quit with.
    ["Ctrl+KeyV", true],
    ["Control+Q", true],
    ["Command+Shift+Q", false],
    ["Option+Q", false],
    ["Control+Option+Z", false],
  ])("%j is reserved: %s", (value, reserved) => {
    expect(isReservedShortcut(value)).toBe(reserved);
  });
});
