// SPDX-License-Identifier: MIT
// The user's translation shortcut and language choices, as the program stores them.

export type TargetMode = "last_manual" | "automatic";

export type Preferences = Readonly<{
  shortcut: string;
  firstLanguage: string;
  secondLanguage: string;
  frequentLanguages: readonly string[];
  /** The program stores whatever it was given, so an unknown mode can come back. */
  targetMode: TargetMode | string;
  lastManualTarget: string | null;
}>;

/** What views show until the program's record has been read. */
export const FALLBACK_PREFERENCES: Preferences = {
  shortcut: "Alt+Shift+KeyT",
  firstLanguage: "zh-Hans",
  secondLanguage: "ja",
  frequentLanguages: ["zh-Hans", "ja", "en"],
  targetMode: "last_manual",
  lastManualTarget: "zh-Hans",
};
