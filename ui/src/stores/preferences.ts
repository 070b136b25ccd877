// SPDX-License-Identifier: MIT
// The preferences record as the views see it: the program's last good answer
// (the fallback until the first one), and the code of a read that failed since.

import { signal } from "@preact/signals";
import { invoke, listen } from "../bridge";
import { FALLBACK_PREFERENCES, type Preferences } from "../model/preferences";

export type PreferencesState = Readonly<{
  preferences: Preferences;
  /** False while the fallback is shown because no read has succeeded yet. */
  loaded: boolean;
  /** The error code of the latest read when it failed, else null. */
  error: string | null;
}>;

export const preferencesState = signal<PreferencesState>({
  preferences: FALLBACK_PREFERENCES,
  loaded: false,
  error: null,
});

let latestRead = 0;

/** Reads the record again. Never rejects; when reads overlap, the last one started decides. */
export async function readPreferences(): Promise<void> {
  const read = ++latestRead;
  try {
    const preferences = await invoke<Preferences>("get_preferences");
    if (read === latestRead) preferencesState.value = { preferences, loaded: true, error: null };
  } catch (code) {
    // A failed refresh keeps showing the last good record beside the error.
    if (read === latestRead) preferencesState.value = { ...preferencesState.value, error: String(code) };
  }
}

/**
 * Keeps the state current: reads now, on "settings-changed" and whenever the
 * window gains focus. Returns the function that stops following.
 */
export function followPreferences(): () => void {
  const refresh = () => {
    readPreferences();
  };
  refresh();
  const unlisten = listen("settings-changed", refresh);
  window.addEventListener("focus", refresh);
  return () => {
    unlisten();
    window.removeEventListener("focus", refresh);
  };
}
