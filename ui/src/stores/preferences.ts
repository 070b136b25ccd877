// SPDX-License-Identifier: MIT
// The preferences record as the views see it: the program's last good answer
// (the fallback until the first one), and the code of a read that failed
// since. Saving builds the change on the freshest record.

import { signal } from "@preact/signals";
import { invoke, listen } from "../bridge";
import { FreshRecord } from "../model/fresh-record";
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

const record = new FreshRecord<Preferences>(
  {
    read: () => invoke("get_preferences"),
    write: (preferences) => invoke("save_preferences", preferences),
  },
  ({ record: preferences, loaded, error }) => (preferencesState.value = { preferences, loaded, error }),
  { record: FALLBACK_PREFERENCES, loaded: false, error: null },
);

/** Reads the record again. Never rejects; when reads overlap, the last one started decides. */
export function readPreferences(): Promise<void> {
  return record.read();
}

/**
 * Stores `change` applied to the freshest record (after any read still
 * running, and after earlier saves). Resolves with the stored record,
 * rejects with the error code.
 */
export function storePreferences(change: (preferences: Preferences) => Preferences): Promise<Preferences> {
  return record.save(change);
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
