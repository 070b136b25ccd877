// SPDX-License-Identifier: MIT
// Translation runs: one request per service, as the panel shows them. A run
// starts "loading" and takes exactly one outcome from the program's
// "translation" events, or from the panel itself (a cancel, a refused call).

import type { ServiceId } from "./services";

export type Run = Readonly<
  {
    /** A UUID made by the panel; the program's events name it. */
    id: string;
    service: ServiceId;
    /** What was sent, so that copies, speech and favourites use the pair that was translated. */
    text: string;
    source: string;
    target: string;
  } & Outcome
>;

/** The state of a run as the "translation" event carries it. */
export type Outcome =
  | Readonly<{ state: "loading" }>
  | Readonly<{ state: "completed"; translation: string; owner: string | null }>
  | Readonly<{ state: "failed"; code: string }>
  | Readonly<{ state: "cancelled" }>;

export type TranslationEvent = Readonly<{ id: string }> & Outcome;

/** Reads a "translation" event's payload; null for anything malformed. */
export function parseTranslationEvent(payload: unknown): TranslationEvent | null {
  if (typeof payload !== "object" || payload === null) return null;
  const event = payload as Record<string, unknown>;
  const { id, state } = event;
  if (typeof id !== "string") return null;
  switch (state) {
    case "loading":
    case "cancelled":
      return { id, state };
    case "completed":
      if (typeof event.translation !== "string") return null;
      return { id, state, translation: event.translation, owner: typeof event.owner === "string" ? event.owner : null };
    case "failed":
      return { id, state, code: typeof event.code === "string" ? event.code : "" };
    default:
      return null;
  }
}

export function isLoading(run: Run): boolean {
  return run.state === "loading";
}

/**
 * Gives the run with this id its new outcome, but only while it still loads:
 * an event that arrives after a cancel or a retry changes nothing.
 */
export function settleRun(runs: readonly Run[], id: string, outcome: Outcome): readonly Run[] {
  const index = runs.findIndex((run) => run.id === id);
  const run = runs[index];
  if (run === undefined || !isLoading(run)) return runs;
  const { id: runId, service, text, source, target } = run;
  const settled: Run = { id: runId, service, text, source, target, ...outcome };
  return runs.map((other, i) => (i === index ? settled : other));
}

/** The completed runs whose translation is not blank, in card order. */
export function translatedRuns(runs: readonly Run[]): readonly (Run & { state: "completed" })[] {
  return runs.filter(
    (run): run is Run & { state: "completed" } => run.state === "completed" && run.translation.trim() !== "",
  );
}

/** Codes after which retrying cannot help: the content itself was refused. */
const FINAL_CODES = new Set(["content_rejected", "safety_cooldown"]);

/** Codes of the official service that the account page can resolve. */
const ACCOUNT_CODES = new Set([
  "session_expired",
  "guest_unavailable",
  "access_denied",
  "period_missing",
  "budget_limit",
  "provider_unavailable",
]);

/** Whether a run's card offers "重试": after a failure worth retrying, and after a blank completion. */
export function offersRetry(run: Run): boolean {
  if (run.state === "failed") return !FINAL_CODES.has(run.code);
  return run.state === "completed" && run.translation.trim() === "";
}

/** Whether a run's card offers "打开账户". */
export function offersAccount(run: Run): boolean {
  return run.state === "failed" && run.service === "official" && ACCOUNT_CODES.has(run.code);
}

/** A fresh version-4 UUID. Made from getRandomValues, which every page has, secure origin or not. */
export function newRunId(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  bytes[6] = (bytes[6]! & 0x0f) | 0x40;
  bytes[8] = (bytes[8]! & 0x3f) | 0x80;
  const hex = Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}
