// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { quotaRecheckDelay, quotaWarning } from "./quota";
import type { Run } from "./runs";

const officialRun = (outcome: object) =>
  ({ id: "a", service: "official", text: "t", source: "en", target: "ja", ...outcome }) as Run;

describe("quotaWarning", () => {
  it.each([
    ["quota left", { remaining: 3, guest: true }, undefined, null],
    ["a guest used up", { remaining: 0, guest: true }, undefined, "guest"],
    ["an account used up", { remaining: 0, guest: false }, undefined, "account"],
    ["the official run hit the daily limit", { remaining: 2, guest: false }, { state: "failed", code: "daily_limit" }, "account"],
    ["the daily limit without a quota answer", null, { state: "failed", code: "daily_limit" }, "guest"],
    ["another failure", null, { state: "failed", code: "timeout" }, null],
    ["no answer and no run", null, undefined, null],
    ["remaining given as text is not a count", { remaining: "0", guest: false }, undefined, null],
  ] as const)("%s", (_, quota, outcome, expected) => {
    expect(quotaWarning(quota, outcome && officialRun(outcome))).toBe(expected);
  });
});

describe("quotaRecheckDelay", () => {
  const now = Date.parse("2025-03-01T12:00:00Z");
  it.each([
    ["an ISO time an hour ahead", "2025-03-01T13:00:00Z", 3_600_100],
    ["seconds since the epoch", now / 1000 + 60, 60_100],
    ["milliseconds since the epoch", now + 5000, 5100],
    ["a reset just passed waits a second", "2025-03-01T11:59:59Z", 1000],
    ["a reset 0.95 s ahead waits the full second", now + 950, 1050],
    ["no reset time", undefined, null],
    ["an unreadable reset time", "tomorrow", null],
  ] as const)("%s", (_, resetsAt, expected) => {
    expect(quotaRecheckDelay({ resetsAt }, now)).toBe(expected);
  });
});
