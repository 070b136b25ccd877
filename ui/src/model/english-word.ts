// SPDX-License-Identifier: MIT
// The one rule for "a single English word", shared by the dictionary card and
// the speak control's accent choice.

const SINGLE_WORD = /^[A-Za-z]+(?:[-'][A-Za-z]+)*$/;

/** ASCII letters, in groups joined by one hyphen or apostrophe; white space around it is ignored. */
export function isSingleEnglishWord(text: string): boolean {
  return SINGLE_WORD.test(text.trim());
}

/** Whether a language tag is English ("en", "en-GB", …). */
export function isEnglish(tag: string): boolean {
  return tag.split("-")[0]?.toLowerCase() === "en";
}

/** The dictionary card is shown for one English word whose source language begins with "en". */
export function showsDictionary(text: string, source: string | null): boolean {
  return source !== null && source.startsWith("en") && isSingleEnglishWord(text);
}
