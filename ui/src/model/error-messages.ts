// SPDX-License-Identifier: MIT
// The one table that turns the program's error codes into what the user reads.

import { DESKTOP_WORDS } from "./desktop-words";

const MESSAGES: Readonly<Record<string, string>> = {
  apple_unavailable: DESKTOP_WORDS.onDeviceUnavailable.text,
  apple_language: DESKTOP_WORDS.onDeviceLanguage.text,
  apple_failed: DESKTOP_WORDS.onDeviceFailed.text,
  storage_error: "无法读取或保存本机设置，请重试。",
  session_expired: "请先登录官方账户。",
  guest_unavailable: "访客翻译暂不可用。可以登录官方账户或选择个人服务。",
  gateway_unavailable: "暂时无法连接官方网关，请检查本地服务后重试。",
  daily_limit: "今日官方次数已用完，请在恢复后重试。",
  period_missing: "尚未配置当前官方账期。",
  budget_limit: "本期官方预算已用完。",
  access_denied: "此账户尚无官方席位，请联系管理员。",
  input_too_long: "文本超过官方输入上限，请缩短原文。",
  invalid_code: "验证码无效或已过期，请重新获取。",
  invalid_input: "请检查输入内容。",
  provider_unavailable: "官方模型或账期尚未就绪。",
  busy: "已有官方请求正在处理，请稍后重试。",
  keychain_authorization: DESKTOP_WORDS.keyringLocked.text,
  missing_key: "请在服务设置中保存这个地址的 API Key，再重试。",
  keychain_error: DESKTOP_WORDS.keyringFailed.text,
  invalid_key: "凭据无效或账户无权访问模型，请检查 Key。",
  timeout: "请求超时，请重试。",
  network_error: "连接失败，请检查网络与地址后重试。",
  incomplete: "译文不完整，请重试。",
  invalid_endpoint: "请输入完整的 HTTPS 接口地址，地址内不能包含凭据、查询参数或锚点。",
  unknown_profile: "找不到这个供应商，请从服务页重新选择。",
  rate_limited: "服务达到限额，请稍后重试。",
  content_rejected: "这段内容未通过官方服务的安全检查。",
  safety_cooldown: "官方翻译已临时暂停，请稍后再试。",
  account_changed: "登录账号已切换，请重新提交。",
  account_sync_pending: "正在确认当前账号，暂时无法使用翻译记录。",
  provider_error: "模型服务请求失败，请检查地址与账户权限。",
};

/** The message for a code; a code outside the table gets the calling view's own generic message. */
export function errorMessage(code: string, generic: string): string {
  return Object.hasOwn(MESSAGES, code) ? MESSAGES[code]! : generic;
}
