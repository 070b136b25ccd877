// SPDX-License-Identifier: MIT
// Readers for the program's plainest answers: nothing worth keeping, a flag,
// a text, a number. Each reads any value; what is not of its shape becomes
// the reader's stated fallback, or, where the page has no use for a
// fallback, a rejection with the bridge's own code.

import { BRIDGE_ERROR } from "../bridge/answers";

/** For commands whose answer carries nothing the page uses. */
export function noAnswer(): void {}

/** True only for `true`: "cannot tell" counts as no. */
export function isTrue(answer: unknown): boolean {
  return answer === true;
}

/** The text, or "" for anything else. */
export function textOrEmpty(answer: unknown): string {
  return typeof answer === "string" ? answer : "";
}

/** The text, or null for anything else. */
export function textOrNull(answer: unknown): string | null {
  return typeof answer === "string" ? answer : null;
}

/** The number, or 0 for anything else. */
export function numberOrZero(answer: unknown): number {
  return typeof answer === "number" ? answer : 0;
}

/** The text; anything else is an answer the page cannot use, and throws the bridge's code. */
export function requiredText(answer: unknown): string {
  if (typeof answer !== "string") throw BRIDGE_ERROR;
  return answer;
}

/** Whether `answer` is a JSON object (not null, not a list). */
export function isRecord(answer: unknown): answer is Readonly<Record<string, unknown>> {
  return typeof answer === "object" && answer !== null && !Array.isArray(answer);
}
