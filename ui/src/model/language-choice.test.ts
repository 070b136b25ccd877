// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { effectiveSource, effectiveTarget } from "./language-choice";
import { FALLBACK_PREFERENCES, type Preferences } from "./preferences";

describe("effectiveSource", () => {
  it.each([
    ["a manual source wins over detection", "fr", { text: "hello", tag: "en" }, "hello", "fr"],
    ["the detection of this very text", "", { text: "hello", tag: "en" }, "hello", "en"],
    ["a detection made for an older text is not used", "", { text: "hell", tag: "en" }, "hello", null],
    ["a detection that found nothing", "", { text: "hello", tag: "" }, "hello", null],
    ["no detection yet", "", null, "hello", null],
  ] as const)("%s", (_, manual, detection, text, expected) => {
    expect(effectiveSource(manual, detection, text)).toBe(expected);
  });
});

describe("effectiveTarget", () => {
  const automatic: Preferences = { ...FALLBACK_PREFERENCES, targetMode: "automatic" };
  const lastManual = (lastManualTarget: string | null): Preferences => ({
    ...FALLBACK_PREFERENCES,
    targetMode: "last_manual",
    lastManualTarget,
  });

  it.each([
    // Automatic between zh-Hans (first) and ja (second).
    ["automatic: Chinese goes to the second language", automatic, "zh-Hans", "", "ja"],
    ["automatic: English goes to the first language", automatic, "en", "", "zh-Hans"],
    ["automatic: Japanese goes to the first language", automatic, "ja", "", "zh-Hans"],
    ["automatic needs a source", automatic, null, "", null],
    ["automatic: a manual target wins", automatic, "zh-Hans", "fr", "fr"],
    ["an unknown mode counts as automatic", { ...automatic, targetMode: "sideways" }, "en", "", "zh-Hans"],
    // The last target chosen by hand, whatever the source.
    ["last manual target", lastManual("de"), "zh-Hans", "", "de"],
    ["last manual target without a source", lastManual("de"), null, "", "de"],
    ["no last manual target falls back to the first language", lastManual(null), "en", "", "zh-Hans"],
    ["an empty last manual target falls back too", lastManual(""), "en", "", "zh-Hans"],
    ["last_manual: a manual target wins", lastManual("de"), "en", "ko", "ko"],
    // Never into the text's own language: the pair of languages decides then.
    ["fresh install: Chinese goes to the second language", FALLBACK_PREFERENCES, "zh-Hans", "", "ja"],
    ["last manual target equal to a source other than the first", lastManual("en"), "en", "", "zh-Hans"],
    ["no last manual target and a text in the first language", lastManual(null), "zh-Hans", "", "ja"],
    ["a target chosen by hand wins even when it is the source", lastManual("de"), "zh-Hans", "zh-Hans", "zh-Hans"],
  ] as const)("%s", (_, preferences, source, manualTarget, expected) => {
    expect(effectiveTarget(preferences, source, manualTarget)).toBe(expected);
  });
});
