// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { isEnglish, isSingleEnglishWord, showsDictionary } from "./english-word";

describe("isSingleEnglishWord", () => {
  it.each([
    ["hello", true],
    ["  Hello \n", true],
    ["well-known", true],
    ["don't", true],
    ["rock'n'roll", true],
    ["mother-in-law", true],
    ["hello world", false],
    ["-hello", false],
    ["hello-", false],
    ["'tis", false],
    ["well--known", false],
    ["hello!", false],
    ["héllo", false],
    ["word2", false],
    ["你好", false],
    ["", false],
  ])("%j: %s", (text, expected) => {
    expect(isSingleEnglishWord(text)).toBe(expected);
  });
});

describe("showsDictionary", () => {
  it.each([
    ["apple", "en", true],
    ["apple", "en-GB", true],
    [" apple ", "en", true],
    ["apple", "fr", false],
    ["apple", null, false],
    ["an apple", "en", false],
  ] as const)("%j in %j: %s", (text, source, expected) => {
    expect(showsDictionary(text, source)).toBe(expected);
  });
});

it.each([
  ["en", true],
  ["en-US", true],
  ["EN-gb", true],
  ["eng", false],
  ["zh-Hans", false],
])("isEnglish(%j) is %s", (tag, expected) => {
  expect(isEnglish(tag)).toBe(expected);
});
