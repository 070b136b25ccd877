// SPDX-License-Identifier: MIT
// The account page's rules: which mode the quota answer (or its failure)
// puts the page in, what it says, how the quota row reads, and how long the
// e-mail code's resend wait still runs.

import { BRIDGE_ERROR } from "../bridge/answers";
import { isRecord } from "./command-answers";
import { errorMessage } from "./error-messages";
import { periodEndText, resetText } from "./quota-time";

/** The `get_quota` answer as the account page reads it; every member may be missing. */
export type AccountQuota = Readonly<{
  guest?: unknown;
  remaining?: unknown;
  limit?: unknown;
  resetsAt?: unknown;
  periodEndsAt?: unknown;
  availability?: unknown;
}>;

/** Reads a `get_quota` answer; null when it is no object. */
export function parseQuota(answer: unknown): AccountQuota | null {
  return isRecord(answer) ? answer : null;
}

/** The answer of `get_account`; the preferences window reads "avatarSeed" (signed in). */
export type Account = Readonly<Record<string, unknown>>;

/** Reads a `get_account` answer; null (signed out) when it is no object. */
export function parseAccount(answer: unknown): Account | null {
  return isRecord(answer) ? answer : null;
}

/** What `request_code` answers: the challenge to sign in with, and the seconds before another code may be asked for. */
export type CodeChallenge = Readonly<{ challengeId: string; resendAfterSeconds: number }>;

/** Reads a `request_code` answer; one without a challenge throws the bridge's code. */
export function parseCodeChallenge(answer: unknown): CodeChallenge {
  if (!isRecord(answer) || typeof answer.challengeId !== "string") throw BRIDGE_ERROR;
  const wait = answer.resendAfterSeconds;
  return { challengeId: answer.challengeId, resendAfterSeconds: typeof wait === "number" ? wait : 0 };
}

/** "loading" until the first answer; "login" for a guest, "session" for an account, "error" when it cannot tell. */
export type AccountMode = "loading" | "login" | "session" | "error";

export type AccountReading = Readonly<{ mode: AccountMode; quota: AccountQuota | null; message: string }>;

export const LOADING: AccountReading = { mode: "loading", quota: null, message: "" };

export const CODE_SENT = "验证码已发送，请检查邮箱（含垃圾邮件）。";

/** What a quota answer shows: its mode, and the gateway's word on it when there is one to say. */
export function readingOfQuota(quota: AccountQuota): AccountReading {
  const mode = quota.guest === true ? "login" : "session";
  return { mode, quota, message: quotaMessage(quota) };
}

function quotaMessage(quota: AccountQuota): string {
  const availability = quota.availability;
  // A code the table does not know is the gateway's own news, not ours to word.
  if (typeof availability === "string" && availability !== "ready") {
    const message = errorMessage(availability, "");
    if (message !== "") return message;
  }
  if (quota.remaining === 0) {
    return quota.guest === true ? "今日访客次数已用完，可登录账户或使用自己的 Key。" : "今日账户次数已用完，可使用自己的 Key。";
  }
  return "";
}

/** What a failed quota read shows: no quota, and a mode that still offers what can be done. */
export function readingOfFailure(code: string): AccountReading {
  // Signing in again is the whole answer to an expired session; the form says so by itself.
  const message = code === "session_expired" ? "" : errorMessage(code, "无法读取额度，请重试。");
  return { mode: failureMode(code), quota: null, message };
}

function failureMode(code: string): AccountMode {
  switch (code) {
    case "session_expired":
    case "guest_unavailable":
      return "login";
    case "access_denied":
      return "session";
    default:
      return "error";
  }
}

/** The message of a failed sign-in, sign-out or code request. */
export function accountActionMessage(code: string): string {
  return errorMessage(code, "账号操作失败，请重试。");
}

/** A local test account's quota has no limit; it is signed in by itself and cannot sign out. */
export function isUnlimited(quota: AccountQuota | null): boolean {
  return quota !== null && quota.limit === null;
}

/**
 * The sidebar's account button. The program marks a local test account only
 * by its quota (no limit, and not a guest's), so that decides before the
 * account's own answer does.
 */
export function accountButtonLabel(signedIn: boolean, quota: AccountQuota | null): string {
  if (isUnlimited(quota) && quota?.guest !== true) return "本地测试账户";
  return signedIn ? "已登录" : "登录";
}

export type QuotaRow = Readonly<{ label: string; description: string | null; value: string }>;

/** The row that shows the quota, or null when the answer has no usable figures. */
export function quotaRow(quota: AccountQuota): QuotaRow | null {
  if (isUnlimited(quota)) return { label: "本地测试账户", description: null, value: "已自动登录 · 不限次数" };
  if (typeof quota.limit !== "number" || typeof quota.remaining !== "number") return null;
  const periodEnd = periodEndText(quota.periodEndsAt);
  const reset = resetText(quota.resetsAt);
  return {
    label: quota.guest === true ? "访客今日额度" : "账户今日额度",
    description: periodEnd === null ? null : `本期截止 · ${periodEnd}（北京时间）`,
    value: `今日剩余 ${quota.remaining} / ${quota.limit} 次` + (reset === null ? "" : ` · 北京时间 ${reset} 恢复`),
  };
}

/** Whole seconds left of the resend wait, rounded up; 0 once it is over. */
export function resendSecondsLeft(resendAt: number | null, now: number): number {
  return resendAt === null ? 0 : Math.max(0, Math.ceil((resendAt - now) / 1000));
}

/** The send button's text: the countdown while the wait runs. */
export function sendCodeLabel(secondsLeft: number): string {
  return secondsLeft > 0 ? `${secondsLeft} 秒后重发` : "发送验证码";
}

/** The gateway's codes are exactly six digits; anything else is not worth sending. */
export function isCompleteCode(code: string): boolean {
  return /^\d{6}$/.test(code);
}
