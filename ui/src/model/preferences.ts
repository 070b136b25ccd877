// SPDX-License-Identifier: MIT
// The user's translation shortcut and language choices, as the program stores them.

import { BRIDGE_ERROR } from "../bridge/answers";
import { isRecord } from "./command-answers";
import { DESKTOP_WORDS } from "./desktop-words";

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

/** Reads a `get_preferences` answer; a record missing a member, or with one of another type, throws the bridge's code. */
export function parsePreferences(answer: unknown): Preferences {
  if (!isRecord(answer)) throw BRIDGE_ERROR;
  const { shortcut, firstLanguage, secondLanguage, frequentLanguages, targetMode, lastManualTarget } = answer;
  if (
    typeof shortcut !== "string" ||
    typeof firstLanguage !== "string" ||
    typeof secondLanguage !== "string" ||
    typeof targetMode !== "string" ||
    !Array.isArray(frequentLanguages) ||
    !frequentLanguages.every((tag): tag is string => typeof tag === "string") ||
    (lastManualTarget !== null && typeof lastManualTarget !== "string")
  ) {
    throw BRIDGE_ERROR;
  }
  return { shortcut, firstLanguage, secondLanguage, frequentLanguages, targetMode, lastManualTarget };
}

/**
 * The record after a change, kept valid for the program, which refuses equal
 * first and second languages: when the change makes them equal, the language
 * it did not set takes the other's old value (a swap, from the user's view).
 */
export function changePreferences(current: Preferences, change: Partial<Preferences>): Preferences {
  const next: Preferences = { ...current, ...change };
  if (next.firstLanguage !== next.secondLanguage) return next;
  return "firstLanguage" in change
    ? { ...next, secondLanguage: current.firstLanguage }
    : { ...next, firstLanguage: current.secondLanguage };
}

/** What the preferences window says when the program refused to store the record. */
export function preferencesSaveMessage(code: string): string {
  if (code === "shortcut_conflict") return "快捷键被占用，请更换组合";
  if (code === "invalid_shortcut") return DESKTOP_WORDS.invalidShortcut.text;
  return "保存失败，请检查快捷键或语言设置";
}
