// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { parseShortcut, shortcutSymbols, shortcutWords } from "./shortcut";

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
