// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import {
  accountButtonLabel,
  isCompleteCode,
  parseAccount,
  parseCodeChallenge,
  parseQuota,
  quotaRow,
  readingOfFailure,
  readingOfQuota,
  resendSecondsLeft,
  sendCodeLabel,
  type AccountQuota,
} from "./account";

const guest = { guest: true, remaining: 12, limit: 20, resetsAt: "2026-12-31T16:00:00Z" };
const account = { ...guest, guest: false, remaining: 150, limit: 200 };

describe("a quota answer", () => {
  it.each([
    ["a guest signs in", guest, "login", ""],
    ["an account has a session", account, "session", ""],
    ["a ready quota says nothing", { ...account, availability: "ready" }, "session", ""],
    ["a used-up guest is offered both ways on", { ...guest, remaining: 0 }, "login", "今日访客次数已用完，可登录账户或使用自己的 Key。"],
    ["a used-up account is offered its own key", { ...account, remaining: 0 }, "session", "今日账户次数已用完，可使用自己的 Key。"],
    ["an availability code is explained", { ...account, availability: "budget_limit" }, "session", "本期官方预算已用完。"],
    ["availability outranks a used-up quota", { ...guest, remaining: 0, availability: "period_missing" }, "login", "尚未配置当前官方账期。"],
    ["an availability the table lacks says nothing", { ...account, availability: "available" }, "session", ""],
    ["a remaining count given as text is not zero", { ...guest, remaining: "0" }, "login", ""],
  ] as const)("%s", (_, quota, mode, message) => {
    expect(readingOfQuota(quota)).toEqual({ mode, quota, message });
  });
});

describe("a failed quota read", () => {
  it.each([
    ["session_expired", "login", ""],
    ["guest_unavailable", "login", "访客翻译暂不可用。可以登录官方账户或选择个人服务。"],
    ["access_denied", "session", "此账户尚无官方席位，请联系管理员。"],
    ["gateway_unavailable", "error", "暂时无法连接官方网关，请检查本地服务后重试。"],
    ["bridge_error", "error", "无法读取额度，请重试。"],
  ] as const)("%s", (code, mode, message) => {
    expect(readingOfFailure(code)).toEqual({ mode, quota: null, message });
  });
});

describe("the quota row", () => {
  it.each<[string, AccountQuota, ReturnType<typeof quotaRow>]>([
    ["a guest", guest, { label: "访客今日额度", description: null, value: "今日剩余 12 / 20 次 · 北京时间 1/1 00:00 恢复" }],
    [
      "an account with its period end",
      { ...account, periodEndsAt: "2027-01-31T15:59:00Z" },
      { label: "账户今日额度", description: "本期截止 · 2027年1月31日 23:59（北京时间）", value: "今日剩余 150 / 200 次 · 北京时间 1/1 00:00 恢复" },
    ],
    ["no reset time", { ...account, resetsAt: undefined }, { label: "账户今日额度", description: null, value: "今日剩余 150 / 200 次" }],
    ["the local test account", { guest: false, remaining: 5, limit: null }, { label: "本地测试账户", description: null, value: "已自动登录 · 不限次数" }],
    ["no figures", { guest: true }, null],
  ])("%s", (_, quota, row) => {
    expect(quotaRow(quota)).toEqual(row);
  });
});

describe("the resend wait", () => {
  const sent = 1_000_000;
  it.each([
    ["just sent", sent + 60_000, sent, 60, "60 秒后重发"],
    ["a fraction past a second rounds up", sent + 59_001, sent, 60, "60 秒后重发"],
    ["the last half second", sent + 500, sent, 1, "1 秒后重发"],
    ["exactly over", sent, sent, 0, "发送验证码"],
    ["long over", sent, sent + 5_000, 0, "发送验证码"],
    ["no code sent yet", null, sent, 0, "发送验证码"],
  ] as const)("%s", (_, resendAt, now, seconds, label) => {
    expect(resendSecondsLeft(resendAt, now)).toBe(seconds);
    expect(sendCodeLabel(seconds)).toBe(label);
  });
});

describe("a one-time code", () => {
  it.each([
    ["123456", true],
    ["012345", true],
    ["12345", false],
    ["1234567", false],
    ["12a456", false],
    [" 23456", false],
    ["１２３４５６", false],
  ] as const)("%s", (code, complete) => {
    expect(isCompleteCode(code)).toBe(complete);
  });
});

describe("the account button", () => {
  const unlimited = { guest: false, remaining: 0, limit: null };
  it.each([
    ["a local test account, known by its unlimited quota", true, unlimited, "本地测试账户"],
    ["an unlimited quota tells even without the account's answer", false, unlimited, "本地测试账户"],
    ["a signed-in account with a limit", true, account, "已登录"],
    ["a guest", false, guest, "登录"],
    ["a guest's quota without a limit is still a guest's", false, { ...guest, limit: null }, "登录"],
    ["no quota read yet", true, null, "已登录"],
    ["a missing limit is not an unlimited one", true, { guest: false, remaining: 3 }, "已登录"],
  ] as const)("%s", (_, signedIn, quota, label) => {
    expect(accountButtonLabel(signedIn, quota)).toBe(label);
  });
});

describe("account answers", () => {
  it("a code challenge needs its id; a missing wait is none", () => {
    expect(parseCodeChallenge({ challengeId: "c-1", resendAfterSeconds: 60 })).toEqual({ challengeId: "c-1", resendAfterSeconds: 60 });
    expect(parseCodeChallenge({ challengeId: "c-1", resendAfterSeconds: "60" })).toEqual({ challengeId: "c-1", resendAfterSeconds: 0 });
    for (const answer of [null, {}, { challengeId: 7 }]) expect(() => parseCodeChallenge(answer)).toThrow("bridge_error");
  });

  it.each([null, "guest", [guest]])("a quota or account answer %j reads as none", (answer) => {
    expect(parseQuota(answer)).toBeNull();
    expect(parseAccount(answer)).toBeNull();
  });
});
