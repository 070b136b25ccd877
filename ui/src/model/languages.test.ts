// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import {
  intlLanguageNames,
  LANGUAGES,
  languageMatches,
  pickerFace,
  pickerLanguages,
  type SystemLanguageNames,
} from "./languages";

const tags = (list: readonly { tag: string }[]) => list.map((language) => language.tag);
const allTags = tags(LANGUAGES);

describe("pickerLanguages", () => {
  it.each([
    ["the defaults lead, then the rest in table order", ["zh-Hans", "ja", "en"], ["zh-Hans", "ja", "en", "zh-Hant", "fr", "de", "es", "ko", "it", "pt", "ru", "ar"]],
    ["no frequent languages: the table order", [], allTags],
    ["repeats and tags outside the table are dropped", ["ko", "xx", "ko", "en-GB", "ar"], ["ko", "ar", ...allTags.filter((tag) => tag !== "ko" && tag !== "ar")]],
  ])("%s", (_, frequent, expected) => {
    expect(tags(pickerLanguages(frequent))).toEqual(expected);
  });

  it("every entry carries its Chinese name", () => {
    expect(pickerLanguages(["ja"])[0]).toEqual({ tag: "ja", name: "日本語" });
  });
});

describe("languageMatches", () => {
  // A fixed stand-in for the browser's names keeps the cases independent of ICU data.
  const names: SystemLanguageNames = (tag) =>
    ({ ja: ["Japanese", "日语"], "zh-Hant": ["Traditional Chinese", "繁体中文"], de: ["German", "德语"] })[tag] ?? [];
  const ja = { tag: "ja", name: "日本語" };
  const hant = { tag: "zh-Hant", name: "繁體中文" };

  it.each([
    [ja, "", true],
    [ja, "JA", true],
    [ja, "日本", true],
    [ja, "japan", true],
    [ja, "日语", true],
    [ja, "  Japanese ", true],
    [ja, "韩", false],
    [hant, "hant", true],
    [hant, "traditional", true],
    [hant, "繁体", true],
    [hant, "zh-hans", false],
  ])("%o with %j: %s", (language, filter, expected) => {
    expect(languageMatches(language, filter, names)).toBe(expected);
  });

  it("the browser's own names serve for the filter", () => {
    expect(intlLanguageNames("de")).toContain("German");
    expect(languageMatches({ tag: "ko", name: "韩语" }, "korean", intlLanguageNames)).toBe(true);
  });
});

describe("pickerFace", () => {
  const texts = { name: "原文语言", automatic: "自动检测" };
  it.each([
    ["a choice shows its name", "fr", "en", { tag: "fr", label: "法语", tooltip: "原文语言" }],
    ["nothing known: the automatic label", "", null, { tag: null, label: "自动检测", tooltip: "原文语言" }],
    ["a detected language of the table", "", "ja", { tag: "ja", label: "日本語", tooltip: "自动检测 · 日本語" }],
    ["a detected language outside the table reads as automatic", "", "nl", { tag: null, label: "自动检测", tooltip: "原文语言" }],
    ["a region tag is outside the table too", "", "en-GB", { tag: null, label: "自动检测", tooltip: "原文语言" }],
    ["a chosen tag outside the table still says what it is", "nl", null, { tag: "nl", label: "nl", tooltip: "原文语言" }],
  ])("%s", (_, chosen, automatic, face) => {
    expect(pickerFace(chosen, automatic, texts)).toEqual(face);
  });
});
