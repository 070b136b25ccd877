// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { periodEndText, resetText } from "./quota-time";

// 16:00 UTC on New Year's Eve is already midnight of 1 January in Beijing.
const BEIJING_MIDNIGHT = "2026-12-31T16:00:00Z";

describe("quota times in Beijing time", () => {
  it.each([
    ["an ISO time that crosses midnight", BEIJING_MIDNIGHT, "2027年1月1日 00:00", "1/1 00:00"],
    ["an afternoon in UTC is the evening", "2027-03-09T11:05:00Z", "2027年3月9日 19:05", "3/9 19:05"],
    ["seconds since the epoch", Date.parse(BEIJING_MIDNIGHT) / 1000, "2027年1月1日 00:00", "1/1 00:00"],
    ["milliseconds since the epoch", Date.parse("2027-07-15T01:30:00Z"), "2027年7月15日 09:30", "7/15 09:30"],
  ] as const)("%s", (_, at, periodEnd, reset) => {
    expect(periodEndText(at)).toBe(periodEnd);
    expect(resetText(at)).toBe(reset);
  });

  it.each([undefined, null, "tomorrow", Number.NaN])("%s has no text", (at) => {
    expect(periodEndText(at)).toBeNull();
    expect(resetText(at)).toBeNull();
  });
});
