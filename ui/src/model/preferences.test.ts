// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { changePreferences, FALLBACK_PREFERENCES, parsePreferences, preferencesSaveMessage } from "./preferences";

describe("changePreferences", () => {
  // The fallback has first zh-Hans and second ja.
  it.each([
    ["a change that keeps them apart", { lastManualTarget: "fr" }, "zh-Hans", "ja"],
    ["first set to the second: the second takes the old first", { firstLanguage: "ja" }, "ja", "zh-Hans"],
    ["second set to the first: the first takes the old second", { secondLanguage: "zh-Hans" }, "ja", "zh-Hans"],
    ["first set to another language", { firstLanguage: "en" }, "en", "ja"],
    ["both set apart at once", { firstLanguage: "en", secondLanguage: "fr" }, "en", "fr"],
    ["both set equal at once: the first wins", { firstLanguage: "en", secondLanguage: "en" }, "en", "zh-Hans"],
  ])("%s", (_, change, first, second) => {
    const next = changePreferences(FALLBACK_PREFERENCES, change);
    expect([next.firstLanguage, next.secondLanguage]).toEqual([first, second]);
    expect(next.shortcut).toBe(FALLBACK_PREFERENCES.shortcut);
  });

  it("keeps the rest of the change", () => {
    expect(changePreferences(FALLBACK_PREFERENCES, { lastManualTarget: "fr" }).lastManualTarget).toBe("fr");
  });
});

describe("preferencesSaveMessage", () => {
  it.each([
    ["shortcut_conflict", "快捷键被占用，请更换组合"],
    ["invalid_shortcut", "请输入修饰键加字母、数字或功能键，如 Alt+Shift+T。"],
    ["distinct_languages", "保存失败，请检查快捷键或语言设置"],
    ["storage_error", "保存失败，请检查快捷键或语言设置"],
  ])("%s: %s", (code, message) => {
    expect(preferencesSaveMessage(code)).toBe(message);
  });
});

describe("preferences answer", () => {
  it("reads a whole record, an unset manual target included", () => {
    expect(parsePreferences(FALLBACK_PREFERENCES)).toEqual(FALLBACK_PREFERENCES);
    const unset = { ...FALLBACK_PREFERENCES, lastManualTarget: null, targetMode: "someday" };
    expect(parsePreferences({ ...unset, extra: 1 })).toEqual(unset);
  });

  it.each([
    ["no object", null],
    ["a missing shortcut", { ...FALLBACK_PREFERENCES, shortcut: undefined }],
    ["a frequent language that is no text", { ...FALLBACK_PREFERENCES, frequentLanguages: ["en", 3] }],
    ["a missing manual target", { ...FALLBACK_PREFERENCES, lastManualTarget: undefined }],
  ])("refuses %s", (_, answer) => {
    expect(() => parsePreferences(answer)).toThrow("bridge_error");
  });
});
