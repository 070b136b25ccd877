// SPDX-License-Identifier: MIT
// An offline dictionary entry as `lookup_word` answers it, and how the
// dictionary card lays it out.

export type Sense = Readonly<{ partOfSpeech: string; definition: string }>;

export type DictionaryEntry = Readonly<{
  senses: readonly Sense[];
  ukIpa: string | null;
  usIpa: string | null;
  forms: readonly string[];
  source: string;
  license: string;
}>;

/** Reads the answer of `lookup_word`; null for no entry or anything malformed. */
export function parseDictionaryEntry(answer: unknown): DictionaryEntry | null {
  if (typeof answer !== "object" || answer === null) return null;
  const entry = answer as Record<string, unknown>;
  const text = (value: unknown) => (typeof value === "string" ? value : "");
  const senses = Array.isArray(entry.senses)
    ? entry.senses
        .filter((sense): sense is Record<string, unknown> => typeof sense === "object" && sense !== null)
        .map((sense) => ({ partOfSpeech: text(sense.partOfSpeech), definition: text(sense.definition) }))
    : [];
  const forms = Array.isArray(entry.forms) ? entry.forms.filter((form): form is string => typeof form === "string") : [];
  const ipa = (value: unknown) => (typeof value === "string" && value.trim() !== "" ? value : null);
  return { senses, ukIpa: ipa(entry.ukIpa), usIpa: ipa(entry.usIpa), forms, source: text(entry.source), license: text(entry.license) };
}

/** "/ə/ · /ɪ/": every variant between slashes, joined by a middle dot. */
export function formatIpa(ipa: string | null): string | null {
  if (ipa === null) return null;
  const variants = ipa
    .split("·")
    .map((variant) => variant.trim())
    .filter((variant) => variant !== "");
  return variants.length === 0 ? null : variants.map((variant) => `/${variant}/`).join(" · ");
}

/** The first two senses are always shown; the rest wait behind "更多释义". */
export const SHOWN_SENSES = 2;

/** The small attribution line: source and licence, whichever are present. */
export function attribution(entry: DictionaryEntry): string {
  return [entry.source, entry.license].filter((part) => part !== "").join(" · ");
}
