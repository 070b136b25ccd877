// SPDX-License-Identifier: MIT
// The other forms of a word: WordNet's exception lists for the irregular ones,
// English spelling rules for the regular ones. A rule can only guess (is it
// "potatos" or "potatoes"? does "quickly" have a comparative?), so a regular
// form is kept only when a list of real English spellings has it.

const VOWELS = new Set("aeiou");

function endsWithConsonantY(word) {
  return word.length > 1 && word.endsWith("y") && !VOWELS.has(word[word.length - 2]);
}

// "-s" forms: plural nouns and third-person verbs.
function sForms(word) {
  if (/(s|x|z|ch|sh)$/.test(word)) return [`${word}es`];
  if (endsWithConsonantY(word)) return [`${word.slice(0, -1)}ies`];
  if (word.length > 1 && word.endsWith("o") && !VOWELS.has(word[word.length - 2])) return [`${word}s`, `${word}es`];
  return [`${word}s`];
}

function pastForms(word) {
  if (word.endsWith("e")) return [`${word}d`];
  if (endsWithConsonantY(word)) return [`${word.slice(0, -1)}ied`];
  return [`${word}ed`];
}

function ingForms(word) {
  if (word.endsWith("ie")) return [`${word.slice(0, -2)}ying`];
  // "be", "see", "dye", "hoe" keep their e.
  if (word.length > 2 && word.endsWith("e") && !/(ee|ye|oe)$/.test(word)) return [`${word.slice(0, -1)}ing`];
  return [`${word}ing`];
}

function gradeForms(word) {
  if (word.endsWith("e")) return [`${word}r`, `${word}st`];
  if (endsWithConsonantY(word)) return [`${word.slice(0, -1)}ier`, `${word.slice(0, -1)}iest`];
  return [`${word}er`, `${word}est`];
}

// Regular candidates by WordNet part of speech ("n", "v", "a", "r").
export function regularForms(word, pos) {
  switch (pos) {
    case "n":
      return sForms(word);
    case "v":
      return [...sForms(word), ...pastForms(word), ...ingForms(word)];
    case "a":
      return gradeForms(word);
    default:
      return [];
  }
}

// Reads one WordNet exception list ("inflected base [base ...]" per line)
// into base → inflected forms.
export function parseExceptionList(text) {
  const byBase = new Map();
  for (const line of text.split("\n")) {
    const [inflected, ...bases] = line.trim().split(/\s+/);
    if (!inflected) continue;
    for (const base of bases) {
      if (!byBase.has(base)) byBase.set(base, []);
      byBase.get(base).push(inflected.replace(/_/g, " "));
    }
  }
  return byBase;
}

// The slots of a verb's paradigm a listed form fills, judged by its ending:
// "running" the -ing slot, "goes" the -s slot, "went" the past. An irregular
// form in -s ("is", "was" of "be") is taken to fill both -s and past, which
// keeps guesses like "bes" and "bed" away from such verbs.
function verbSlots(word, form) {
  if (form.endsWith("ing")) return ["ing"];
  if (!form.endsWith("s")) return ["past"];
  return sForms(word).includes(form) ? ["s"] : ["s", "past"];
}

// The regular guesses a part of speech still needs when the exception list
// already gives `listed`: a verb keeps the slots the list leaves empty ("go":
// "went" and "gone" listed, "goes" and "going" guessed); a noun or adjective
// with listed forms needs no guess. Comparative and superlative are kept only
// as a pair, so that "goer" (a noun) is not taken for a comparative.
function regularGuesses(word, pos, listed, isAttested) {
  if (pos === "v") {
    const filled = new Set(listed.flatMap((form) => verbSlots(word, form)));
    return regularForms(word, pos).filter((form) => !filled.has(verbSlots(word, form)[0]) && isAttested(form));
  }
  if (listed.length > 0) return [];
  const attested = regularForms(word, pos).filter(isAttested);
  if (pos === "a" && attested.length !== 2) return [];
  return attested;
}

// The forms of `word` for its parts of speech in order: the listed irregular
// forms first, then the regular ones that `isAttested` accepts.
export function formsOf(word, partsOfSpeech, exceptions, isAttested) {
  const forms = [];
  const add = (form) => {
    if (form !== word && !forms.includes(form)) forms.push(form);
  };
  for (const pos of partsOfSpeech) {
    const listed = exceptions[pos]?.get(word) ?? [];
    listed.forEach(add);
    regularGuesses(word, pos, listed, isAttested).forEach(add);
  }
  return forms;
}
