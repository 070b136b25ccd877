// SPDX-License-Identifier: MIT
// Senses from the WordNet database files (index.* and data.* of one release):
// every lemma with its parts of speech, and its senses in WordNet's order.

import { readFile } from "node:fs/promises";
import { join } from "node:path";

const FILE_SUFFIX = { n: "noun", v: "verb", a: "adj", r: "adv" };

// How the card names a part of speech, as Chinese learners' dictionaries do.
export const POS_LABEL = { n: "n.", v: "v.", a: "adj.", s: "adj.", r: "adv." };

// The definition part of a gloss: what stands before its quoted examples.
export function definitionOf(gloss) {
  const examples = gloss.search(/;\s*"/);
  return (examples < 0 ? gloss : gloss.slice(0, examples)).trim();
}

// data.<pos>: synset offset → definition. Lines that start with spaces are
// the licence header.
function parseData(text) {
  const glosses = new Map();
  for (const line of text.split("\n")) {
    if (line === "" || line.startsWith(" ")) continue;
    const bar = line.indexOf(" | ");
    const offset = line.slice(0, line.indexOf(" "));
    glosses.set(offset, bar < 0 ? "" : definitionOf(line.slice(bar + 3)));
  }
  return glosses;
}

// index.<pos>: lemma → {offsets in sense order, tagged-sense count}.
function parseIndex(text) {
  const lemmas = new Map();
  for (const line of text.split("\n")) {
    if (line === "" || line.startsWith(" ")) continue;
    const fields = line.trim().split(" ");
    const [lemma, , synsetCount, pointerCount] = fields;
    const afterPointers = 4 + Number(pointerCount);
    const taggedSenses = Number(fields[afterPointers + 1]);
    const offsets = fields.slice(afterPointers + 2, afterPointers + 2 + Number(synsetCount));
    lemmas.set(lemma, { offsets, taggedSenses });
  }
  return lemmas;
}

// Reads the database in `dictDir`. Answers lemma (with spaces, lower case) →
// {parts: [pos ...] most used first, senses: [[label, definition] ...]}.
export async function readWordNet(dictDir) {
  const byLemma = new Map();
  for (const [pos, suffix] of Object.entries(FILE_SUFFIX)) {
    const [index, data] = await Promise.all([
      readFile(join(dictDir, `index.${suffix}`), "utf8"),
      readFile(join(dictDir, `data.${suffix}`), "utf8"),
    ]);
    const glosses = parseData(data);
    for (const [lemma, { offsets, taggedSenses }] of parseIndex(index)) {
      const word = lemma.replace(/_/g, " ");
      if (!byLemma.has(word)) byLemma.set(word, []);
      byLemma.get(word).push({
        pos,
        taggedSenses,
        senses: offsets.map((offset) => [POS_LABEL[pos], glosses.get(offset) ?? ""]),
      });
    }
  }
  const entries = new Map();
  for (const [word, groups] of byLemma) {
    // The part of speech the word is met in most comes first ("run": verb),
    // ties in WordNet's own order (noun, verb, adjective, adverb).
    groups.sort((x, y) => y.taggedSenses - x.taggedSenses);
    entries.set(word, { parts: groups.map((g) => g.pos), senses: groups.flatMap((g) => g.senses) });
  }
  return entries;
}
