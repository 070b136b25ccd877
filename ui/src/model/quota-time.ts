// SPDX-License-Identifier: MIT
// The official quota's times as the account page writes them. The quota
// resets at midnight in Beijing, so its times are always shown in Beijing
// time, whatever the desktop's own time zone is.

import { resetTime } from "./quota";

const BEIJING = "Asia/Shanghai";

const PERIOD_END = new Intl.DateTimeFormat("zh-CN", { timeZone: BEIJING, dateStyle: "medium", timeStyle: "short" });

const RESET = new Intl.DateTimeFormat("zh-CN", {
  timeZone: BEIJING,
  month: "numeric",
  day: "numeric",
  hour: "2-digit",
  minute: "2-digit",
  hourCycle: "h23",
});

/** The end of the billing period, date and time ("2027年1月2日 00:00"); null for a missing or unreadable time. */
export function periodEndText(periodEndsAt: unknown): string | null {
  const time = resetTime(periodEndsAt);
  return time === null ? null : PERIOD_END.format(time);
}

/** When today's quota comes back, month/day and 24-hour time ("1/2 00:00"); null for a missing or unreadable time. */
export function resetText(resetsAt: unknown): string | null {
  const time = resetTime(resetsAt);
  return time === null ? null : RESET.format(time);
}
