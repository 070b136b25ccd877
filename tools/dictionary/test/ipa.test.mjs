// SPDX-License-Identifier: MIT
import assert from "node:assert/strict";
import { test } from "node:test";
import { arpabetToIpa, tidyEspeakIpa } from "../lib/ipa.mjs";

test("ARPAbet becomes IPA with the stress mark before the syllable's onset", () => {
  const cases = [
    ["HH AH0 L OW1", "həˈloʊ"],
    ["W AO1 T ER0", "ˈwɔtɚ"],
    ["R AH1 N", "rʌn"], // one syllable: no mark
    ["EH2 K S T R AO1 R D AH0 N EH2 R IY0", "ˌɛkˈstrɔrdəˌnɛri"],
    ["K AA1 N T R AE2 K T", "ˈkɑnˌtrækt"],
    ["IH0 N T ER1 P R AH0 T", "ɪnˈtɝprət"],
  ];
  for (const [phones, ipa] of cases) assert.equal(arpabetToIpa(phones), ipa, phones);
});

test("ARPAbet with a symbol it does not have is refused", () => {
  for (const phones of ["HH AH L OW1", "Q AH0", "R AH1 N3"]) assert.equal(arpabetToIpa(phones), null, phones);
});

test("espeak-ng phonemes are broadened and their stress moved to the onset", () => {
  const cases = [
    ["həlˈəʊ", "həˈləʊ"],
    ["kɹˈiːm", "kriːm"],
    ["ɛkstɹˈɔːdɪnəɹi", "ɛkˈstrɔːdɪnəri"],
    ["wˈɛlbˈiːɪŋ", "ˈwɛlˈbiːɪŋ"],
    [" təmˈɑːtəʊ\n", "təˈmɑːtəʊ"],
    ["bɐnˈɑːnɐ", "bəˈnɑːnə"],
  ];
  for (const [raw, ipa] of cases) assert.equal(tidyEspeakIpa(raw), ipa, raw);
});
