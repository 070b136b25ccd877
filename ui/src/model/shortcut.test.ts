// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import {
  canonicalShortcut,
  isReservedShortcut,
  normalizeShortcut,
  parseShortcut,
  sameShortcut,
  shortcutFieldSymbols,
  shortcutSymbols,
  shortcutTooltip,
  shortcutWords,
} from "./shortcut";

describe("shortcut forms", () => {
  it.each([
    ["Alt+Shift+KeyT", "Option+Shift+T", "⌥⇧T"],
    ["Option+Shift+T", "Option+Shift+T", "⌥⇧T"],
    ["alt + shift + t", "Option+Shift+T", "⌥⇧T"],
    ["Shift+Alt+T", "Option+Shift+T", "⌥⇧T"],
    ["Alt+Alt+S", "Option+S", "⌥S"],
    ["Cmd+Ctrl+Digit1", "Control+Command+1", "⌃⌘1"],
    ["Meta+Space", "Command+Space", "⌘Space"],
    ["Control+Option+Shift+Command+F12", "Control+Option+Shift+Command+F12", "⌃⌥⇧⌘F12"],
    ["Shift+Tab", "Shift+Tab", "⇧⇥"],
  ])("%j reads as %j and %j", (value, words, symbols) => {
    const shortcut = parseShortcut(value);
    expect(shortcut).not.toBeNull();
    expect(shortcutWords(shortcut!)).toBe(words);
    expect(shortcutSymbols(shortcut!)).toBe(symbols);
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
    // value, normalised, canonical, symbols
    ["Alt+Shift+KeyT", "Option+Shift+T", "Option+Shift+T", "⌥⇧T"],
    ["shift + alt + t", "Shift+Option+T", "Option+Shift+T", "⇧⌥T"],
    ["Cmd+Ctrl+Digit1", "Command+Control+1", "Control+Command+1", "⌘⌃1"],
    ["Meta+Space", "Command+Space", "Command+Space", "⌘␣"],
    ["Control+Tab", "Control+Tab", "Control+Tab", "⌃⇥"],
    ["Option+Shift+", "Option+Shift+", "Option+Shift+", "⌥⇧"],
    ["Alt+Enter", "Option+ENTER", "Option+ENTER", "⌥ENTER"],
    // "KEY" and "DIGIT" go only before a single letter or digit.
    ["Alt+KeyTT", "Option+KEYTT", "Option+KEYTT", "⌥KEYTT"],
    ["Alt+Digit12", "Option+DIGIT12", "Option+DIGIT12", "⌥DIGIT12"],
    ["", "", "", ""],
  ])("%j: %j, compared as %j, shown as %j", (value, normalised, canonical, symbols) => {
    expect(normalizeShortcut(value)).toBe(normalised);
    expect(canonicalShortcut(value)).toBe(canonical);
    expect(shortcutFieldSymbols(value)).toBe(symbols);
  });

  it("writes the tooltip with spaced plus signs", () => {
    expect(shortcutTooltip("alt+shift+keyt")).toBe("Option + Shift + T");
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
    ["Command+Shift+Q", false],
    ["Option+Q", false],
    ["Control+Option+Z", false],
  ])("%j is reserved: %s", (value, reserved) => {
    expect(isReservedShortcut(value)).toBe(reserved);
  });
});
