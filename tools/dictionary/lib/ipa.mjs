// SPDX-License-Identifier: MIT
// IPA as a dictionary prints it: broad "r", stress marks at the start of the
// stressed syllable, no mark on a word of one syllable. CMUdict's ARPAbet and
// espeak-ng's phoneme output both pass through here so the two accents read
// alike on the card.

// Symbols that can stand in a syllable's onset; everything else that is not
// a space, hyphen or stress mark is vowel material.
const CONSONANTS = new Set("pbtdkɡgfvθðszʃʒhmnŋlrwjʔx");

// The consonant clusters English allows at the start of a syllable. The
// longest one that ends right before a stressed vowel is that syllable's onset.
const ONSETS = new Set([
  ..."pbtdkɡfvθðszʃʒhmnlrwj",
  "tʃ", "dʒ",
  "pl", "pr", "bl", "br", "tr", "dr", "kl", "kr", "ɡl", "ɡr", "fl", "fr", "θr", "ʃr", "vr",
  "sp", "st", "sk", "sm", "sn", "sl", "sw", "sf",
  "kw", "ɡw", "tw", "dw", "θw", "sw", "ʃw",
  "pj", "bj", "tj", "dj", "kj", "ɡj", "fj", "vj", "mj", "nj", "hj", "lj", "sj", "zj", "θj",
  "spl", "spr", "str", "skr", "skw", "spj", "skj", "stj",
]);

const STRESS = new Set(["ˈ", "ˌ"]);

function isConsonant(ch) {
  return CONSONANTS.has(ch);
}

function isVowel(ch) {
  return !isConsonant(ch) && !STRESS.has(ch) && ch !== " " && ch !== "-" && ch !== "ː";
}

// Moves every stress mark from in front of its vowel to in front of the
// syllable's onset: "həlˈəʊ" → "həˈləʊ", "kɹˈiːm" (after r-broadening) → "ˈkriːm".
export function moveStressToOnsets(word) {
  const chars = [...word];
  const out = [];
  for (const ch of chars) {
    if (!STRESS.has(ch)) {
      out.push(ch);
      continue;
    }
    // The consonants written since the last vowel, space or hyphen.
    let start = out.length;
    while (start > 0 && isConsonant(out[start - 1])) start--;
    const run = out.slice(start).join("");
    const atWordStart = start === 0 || out[start - 1] === " " || out[start - 1] === "-";
    let onsetLength = 0;
    if (atWordStart) {
      onsetLength = out.length - start;
    } else {
      for (let length = Math.min(3, run.length); length > 0; length--) {
        if (ONSETS.has(run.slice(run.length - length))) {
          onsetLength = [...run.slice(run.length - length)].length;
          break;
        }
      }
    }
    out.splice(out.length - onsetLength, 0, ch);
  }
  return out.join("");
}

// Vowel nuclei in one word: runs of vowel material (length marks included).
function nucleusCount(word) {
  let count = 0;
  let inVowel = false;
  for (const ch of word) {
    const vowel = isVowel(ch) || (inVowel && ch === "ː");
    if (vowel && !inVowel) count++;
    inVowel = vowel;
  }
  return count;
}

// A mark on a word of one syllable says nothing, and dictionaries leave it out.
export function dropLoneStress(text) {
  return text
    .split(" ")
    .map((word) => (word.split("-").every((part) => nucleusCount(part) <= 1) ? word.replace(/[ˈˌ]/g, "") : word))
    .join(" ");
}

// espeak-ng's `--ipa` output for one word, made to read like the US column
// and like British dictionaries: broad "r", and "ə" where espeak-ng's RP
// voice writes its near-open "ɐ" for a weak vowel ("bɐˈnɑːnɐ" → "bəˈnɑːnə").
export function tidyEspeakIpa(raw) {
  const broad = raw.trim().replace(/ɹ/g, "r").replace(/ɐ/g, "ə").replace(/\s+/g, " ");
  return dropLoneStress(moveStressToOnsets(broad));
}

// ARPAbet vowels: [unstressed, stressed] renderings in General American.
const ARPABET_VOWELS = {
  AA: ["ɑ", "ɑ"], AE: ["æ", "æ"], AH: ["ə", "ʌ"], AO: ["ɔ", "ɔ"], AW: ["aʊ", "aʊ"],
  AY: ["aɪ", "aɪ"], EH: ["ɛ", "ɛ"], ER: ["ɚ", "ɝ"], EY: ["eɪ", "eɪ"], IH: ["ɪ", "ɪ"],
  IY: ["i", "i"], OW: ["oʊ", "oʊ"], OY: ["ɔɪ", "ɔɪ"], UH: ["ʊ", "ʊ"], UW: ["u", "u"],
};
const ARPABET_CONSONANTS = {
  B: "b", CH: "tʃ", D: "d", DH: "ð", F: "f", G: "ɡ", HH: "h", JH: "dʒ", K: "k", L: "l",
  M: "m", N: "n", NG: "ŋ", P: "p", R: "r", S: "s", SH: "ʃ", T: "t", TH: "θ", V: "v",
  W: "w", Y: "j", Z: "z", ZH: "ʒ",
};

// One CMUdict pronunciation ("HH AH0 L OW1") as IPA ("həˈloʊ"); null when it
// holds a symbol that is not ARPAbet.
export function arpabetToIpa(phones) {
  let text = "";
  for (const phone of phones.trim().split(/\s+/)) {
    const match = /^([A-Z]+)([012])?$/.exec(phone);
    if (!match) return null;
    const [, symbol, stress] = match;
    if (symbol in ARPABET_VOWELS) {
      if (stress === undefined) return null;
      const [weak, strong] = ARPABET_VOWELS[symbol];
      text += stress === "1" ? `ˈ${strong}` : stress === "2" ? `ˌ${strong}` : weak;
    } else if (symbol in ARPABET_CONSONANTS && stress === undefined) {
      text += ARPABET_CONSONANTS[symbol];
    } else {
      return null;
    }
  }
  return dropLoneStress(moveStressToOnsets(text));
}
