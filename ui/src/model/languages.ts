// SPDX-License-Identifier: MIT
// The interface's target languages, in the order of every language list.

export const LANGUAGES: readonly Readonly<{ tag: string; name: string }>[] = [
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
