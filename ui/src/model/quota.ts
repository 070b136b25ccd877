// SPDX-License-Identifier: MIT
// The official service's daily quota as the gateway reports it, and when the
// panel warns about it or asks again.

import type { Run } from "./runs";

/** The members of the `get_quota` answer that the panel reads. */
export type Quota = Readonly<{ guest?: unknown; remaining?: unknown; limit?: unknown; resetsAt?: unknown }>;

/** Which warning to show: for a signed-in account, or for a guest (who can sign in). */
export type QuotaWarning = "account" | "guest";

/**
 * The warning when the quota is used up, or the official run failed on the
 * daily limit. Without a quota answer the user counts as a guest.
 */
export function quotaWarning(quota: Quota | null, officialRun: Run | undefined): QuotaWarning | null {
  const exhausted = quota?.remaining === 0;
  const limited = officialRun?.state === "failed" && officialRun.code === "daily_limit";
  if (!exhausted && !limited) return null;
  return quota?.guest === false ? "account" : "guest";
}

/** A reset time as milliseconds since the epoch: ISO text, or a number of seconds or milliseconds. */
export function resetTime(resetsAt: unknown): number | null {
  if (typeof resetsAt === "number" && Number.isFinite(resetsAt)) {
    // A count of seconds stays far below 10^12 for the next thirty thousand years.
    return resetsAt < 1e12 ? resetsAt * 1000 : resetsAt;
  }
  if (typeof resetsAt === "string") {
    const time = Date.parse(resetsAt);
    return Number.isNaN(time) ? null : time;
  }
  return null;
}

/** How long to wait before asking again at the reset: 100 ms after it, never sooner than a second. */
export function quotaRecheckDelay(quota: Quota, now: number): number | null {
  const reset = resetTime(quota.resetsAt);
  return reset === null ? null : Math.max(1000, reset + 100 - now);
}
