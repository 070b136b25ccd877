// SPDX-License-Identifier: MIT
// Which languages a translation goes from and to, given what the user chose
// and what detection found.

import type { Preferences } from "./preferences";

/** The last detection: the text it was made for and the tag found ("" when none). */
export type Detection = Readonly<{ text: string; tag: string }>;

/** The manual source if set, else the detected tag when it belongs to this very text, else null. */
export function effectiveSource(manualSource: string, detection: Detection | null, text: string): string | null {
  if (manualSource !== "") return manualSource;
  if (detection !== null && detection.text === text && detection.tag !== "") return detection.tag;
  return null;
}

/**
 * A manual target wins. Otherwise "last_manual" takes the last target chosen
 * by hand (the first language when there is none); any other mode translates
 * between the first and second language, and needs the source for that.
 * "last_manual" never translates a text into its own language: when the
 * remembered target is the source, the pair of languages decides instead.
 */
export function effectiveTarget(preferences: Preferences, source: string | null, manualTarget: string): string | null {
  if (manualTarget !== "") return manualTarget;
  const { targetMode, lastManualTarget, firstLanguage } = preferences;
  if (targetMode === "last_manual") {
    const remembered = lastManualTarget ? lastManualTarget : firstLanguage;
    if (remembered !== source) return remembered;
  }
  return betweenLanguages(preferences, source);
}

/** The first language, or the second for a text already in the first; null without a source. */
function betweenLanguages({ firstLanguage, secondLanguage }: Preferences, source: string | null): string | null {
  if (source === null) return null;
  return source === firstLanguage ? secondLanguage : firstLanguage;
}
