// SPDX-License-Identifier: MIT
import assert from "node:assert/strict";
import { test } from "node:test";
import { formsOf, parseExceptionList, regularForms } from "../lib/inflection.mjs";

test("regular spelling rules", () => {
  const cases = [
    ["box", "n", ["boxes"]],
    ["city", "n", ["cities"]],
    ["day", "n", ["days"]],
    ["hope", "v", ["hopes", "hoped", "hoping"]],
    ["try", "v", ["tries", "tried", "trying"]],
    ["die", "v", ["dies", "died", "dying"]],
    ["see", "v", ["sees", "seed", "seeing"]],
    ["be", "v", ["bes", "bed", "being"]],
    ["happy", "a", ["happier", "happiest"]],
    ["quickly", "r", []],
  ];
  for (const [word, pos, forms] of cases) assert.deepEqual(regularForms(word, pos), forms, `${word} ${pos}`);
});

test("listed forms come first; guesses need attestation and fill only empty verb slots", () => {
  const exceptions = {
    n: parseExceptionList("mice mouse\n"),
    v: parseExceptionList("went go\ngone go\nwas be\nis be\nran run\nrunning run\n"),
    a: parseExceptionList("better good well\nbest good well\n"),
  };
  const attested = new Set(["mouses", "goes", "going", "goer", "bed", "being", "bes", "runs", "runned", "goods", "quicker"]);
  const isAttested = (form) => attested.has(form);
  const cases = [
    ["mouse", ["n"], ["mice"]],
    ["go", ["v", "a"], ["went", "gone", "goes", "going"]],
    ["be", ["v"], ["was", "is", "being"]],
    ["run", ["v", "n"], ["ran", "running", "runs"]],
    ["good", ["a", "n"], ["better", "best", "goods"]],
    ["quick", ["a"], []],
  ];
  for (const [word, parts, forms] of cases) assert.deepEqual(formsOf(word, parts, exceptions, isAttested), forms, word);
});
