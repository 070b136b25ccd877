// SPDX-License-Identifier: MIT
// The interface options (appearance, history keeping) as the preferences
// window shows them, and changing one through the program.

import { signal } from "@preact/signals";
import { invoke, listen } from "../bridge";
import type { UiOptions } from "../model/services";

export const uiOptions = signal<UiOptions | null>(null);

let latestRead = 0;

/** Reads the options again; a failed read keeps what is shown. */
export async function readUiOptions(): Promise<void> {
  const read = ++latestRead;
  const options = await invoke("ui_options").catch(() => null);
  if (options !== null && read === latestRead) uiOptions.value = options;
}

/** Reads now and again on every "account-changed" and window focus; returns the teardown. */
export function followUiOptions(): () => void {
  const refresh = () => void readUiOptions();
  refresh();
  const unlisten = listen("account-changed", refresh);
  window.addEventListener("focus", refresh);
  return () => {
    unlisten();
    window.removeEventListener("focus", refresh);
  };
}

/** Stores one option; the owner guards "remember" against an account that changed meanwhile. Rejects with the code. */
export async function setUiOption(name: string, value: unknown, expectedOwner?: string | null): Promise<void> {
  await invoke("set_ui_option", { name, value, expectedOwner: expectedOwner ?? undefined });
  await readUiOptions();
}
