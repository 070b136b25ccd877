// SPDX-License-Identifier: MIT
// What the page learns from its own address: which window it is, and (on the
// development host) the token that every request must carry.

import type { WindowKind } from "./transport";

/** The preferences window is opened as "index.html?preferences=<tab>"; only the parameter's presence counts. */
export function windowKindFromSearch(search: string): WindowKind {
  return new URLSearchParams(search).has("preferences") ? "preferences" : "main";
}

/**
 * Splits "#token=…" off an address fragment. Returns the token (null when the
 * fragment has none or it is empty) and the fragment that should stay visible,
 * "" when nothing else was in it.
 */
export function takeToken(hash: string): { token: string | null; rest: string } {
  const params = new URLSearchParams(hash.startsWith("#") ? hash.slice(1) : hash);
  const token = params.get("token");
  params.delete("token");
  const rest = params.toString();
  return { token: token ? token : null, rest: rest ? `#${rest}` : "" };
}
