// SPDX-License-Identifier: MIT
// The interface's target languages, in the order of every language list, and
// how the language pickers list, flag and filter them.

export type Language = Readonly<{ tag: string; name: string }>;

export const LANGUAGES: readonly Language[] = [
  { tag: "zh-Hans", name: "简体中文" },
  { tag: "zh-Hant", name: "繁體中文" },
  { tag: "ja", name: "日本語" },
  { tag: "en", name: "英语" },
  { tag: "fr", name: "法语" },
  { tag: "de", name: "德语" },
  { tag: "es", name: "西班牙语" },
  { tag: "ko", name: "韩语" },
  { tag: "it", name: "意大利语" },
  { tag: "pt", name: "葡萄牙语" },
  { tag: "ru", name: "俄语" },
  { tag: "ar", name: "阿拉伯语" },
];

/** The Chinese name of a tag, or null for a tag outside the table (shown without a name). */
export function languageName(tag: string): string | null {
  return LANGUAGES.find((language) => language.tag === tag)?.name ?? null;
}

/** The words of one picker: its accessible name and its automatic entry's label. */
export type PickerTexts = Readonly<{ name: string; automatic: string }>;

/** What a picker's trigger shows: the flag's tag (null: none), the text and the tooltip. */
export type PickerFace = Readonly<{ tag: string | null; label: string; tooltip: string }>;

/**
 * A language chosen by hand shows its name (or its tag, when the table has no
 * name for it). Without a choice the automatic language shows, when the table
 * knows it: a detected language outside the table is no name to show, so the
 * trigger then reads as plain automatic.
 */
export function pickerFace(chosen: string, automatic: string | null, texts: PickerTexts): PickerFace {
  if (chosen !== "") return { tag: chosen, label: languageName(chosen) ?? chosen, tooltip: texts.name };
  const name = automatic === null ? null : languageName(automatic);
  if (name === null) return { tag: null, label: texts.automatic, tooltip: texts.name };
  return { tag: automatic, label: name, tooltip: `${texts.automatic} · ${name}` };
}

/**
 * The pickers' list: the frequent languages first, then the whole table, each
 * once; tags outside the table are left out.
 */
export function pickerLanguages(frequent: readonly string[]): readonly Language[] {
  const order = [...frequent, ...LANGUAGES.map((language) => language.tag)];
  const seen = new Set<string>();
  const list: Language[] = [];
  for (const tag of order) {
    const name = languageName(tag);
    if (name === null || seen.has(tag)) continue;
    seen.add(tag);
    list.push({ tag, name });
  }
  return list;
}

/**
 * Emoji flags of the table's languages. Traditional Chinese has none here: the
 * picker draws a small image for it instead.
 */
export const FLAG_EMOJI: Readonly<Record<string, string>> = {
  "zh-Hans": "🇨🇳",
  ja: "🇯🇵",
  en: "🇬🇧",
  fr: "🇫🇷",
  de: "🇩🇪",
  es: "🇪🇸",
  ko: "🇰🇷",
  it: "🇮🇹",
  pt: "🇵🇹",
  ru: "🇷🇺",
  ar: "🇸🇦",
};

/** The names the system itself gives a language; used only to widen the pickers' filter. */
export type SystemLanguageNames = (tag: string) => readonly string[];

const displayNames = (() => {
  const make = (locale: string) => {
    try {
      return new Intl.DisplayNames([locale], { type: "language", fallback: "none" });
    } catch {
      return null;
    }
  };
  return [make("en"), make("zh-Hans")];
})();

/** The English and Simplified Chinese names from the browser's language-name service. */
export const intlLanguageNames: SystemLanguageNames = (tag) =>
  displayNames.flatMap((names) => {
    try {
      const name = names?.of(tag);
      return name ? [name] : [];
    } catch {
      return [];
    }
  });

/**
 * Whether a language passes the pickers' filter: a case-insensitive substring
 * of its tag, its name, or one of its system names. A blank filter passes all.
 */
export function languageMatches(language: Language, filter: string, systemNames: SystemLanguageNames): boolean {
  const query = filter.trim().toLocaleLowerCase();
  if (query === "") return true;
  return [language.tag, language.name, ...systemNames(language.tag)].some((text) =>
    text.toLocaleLowerCase().includes(query),
  );
}
