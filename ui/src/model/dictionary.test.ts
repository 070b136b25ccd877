// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { attribution, formatIpa, parseDictionaryEntry } from "./dictionary";

describe("formatIpa", () => {
  it.each([
    ["ˈæpəl", "/ˈæpəl/"],
    ["təˈmɑːtəʊ · təˈmeɪtoʊ", "/təˈmɑːtəʊ/ · /təˈmeɪtoʊ/"],
    [" a ·  · b ", "/a/ · /b/"],
    [" ", null],
    [null, null],
  ])("%j is shown as %j", (ipa, shown) => {
    expect(formatIpa(ipa)).toBe(shown);
  });
});

describe("parseDictionaryEntry", () => {
  it("reads the entry and tolerates missing parts", () => {
    const entry = parseDictionaryEntry({
      senses: [{ partOfSpeech: "noun", definition: "a fruit" }, { definition: 3 }, "junk"],
      ukIpa: "ˈæpəl",
      usIpa: null,
      forms: ["apples", 5],
      source: "WordNet",
    });
    expect(entry).toEqual({
      senses: [
        { partOfSpeech: "noun", definition: "a fruit" },
        { partOfSpeech: "", definition: "" },
      ],
      ukIpa: "ˈæpəl",
      usIpa: null,
      forms: ["apples"],
      source: "WordNet",
      license: "",
    });
    expect(attribution(entry!)).toBe("WordNet");
  });

  it.each([null, "apple", 3])("%j is no entry", (answer) => {
    expect(parseDictionaryEntry(answer)).toBeNull();
  });
});
