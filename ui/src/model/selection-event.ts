// SPDX-License-Identifier: MIT
// The "selection" event as the panel takes it: the text the program read
// from another program, or the error code it sent. An object stand-in
// (U+FFFC) is never text anyone selected, and a text that shows nothing but
// white space and stand-ins is no selection at all.

export type SelectionEvent = Readonly<{ kind: "text"; text: string }> | Readonly<{ kind: "error"; code: string }>;

const OBJECT_STAND_IN = /\uFFFC/g;
const NOTHING_TO_SHOW = /^[\s\uFFFD]*$/u;

export function parseSelectionEvent(payload: unknown): SelectionEvent {
  const result = typeof payload === "object" && payload !== null ? (payload as Record<string, unknown>) : {};
  const ok = result.Ok as { text?: unknown } | undefined;
  if (typeof ok?.text === "string") {
    const text = ok.text.replace(OBJECT_STAND_IN, "");
    return NOTHING_TO_SHOW.test(text) ? { kind: "error", code: "no_selection" } : { kind: "text", text };
  }
  return { kind: "error", code: typeof result.Err === "string" ? result.Err : "" };
}
