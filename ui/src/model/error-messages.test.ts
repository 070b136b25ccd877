// SPDX-License-Identifier: MIT
import { expect, it } from "vitest";
import { errorMessage } from "./error-messages";

it.each([
  ["daily_limit", "今日官方次数已用完，请在恢复后重试。"],
  ["apple_language", "本机翻译没有这个语言组合的 Apertium 语言包。"],
  ["provider_error", "模型服务请求失败，请检查地址与账户权限。"],
  ["command translate not found", "请求失败，请重试"],
  ["toString", "请求失败，请重试"],
  ["", "请求失败，请重试"],
])("%j shows %j", (code, message) => {
  expect(errorMessage(code, "请求失败，请重试")).toBe(message);
});
