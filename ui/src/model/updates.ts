// SPDX-License-Identifier: MIT
// What the update area offers for each way the program is updated, and what
// it says about each answer of a check or an installation.

import { DESKTOP_WORDS } from "./desktop-words";

export type UpdateMode = "manual" | "in-app" | "local" | "app-store";

export type ReleaseInfo = Readonly<{
  distribution: string;
  updateMode: UpdateMode | string;
  version: string;
  websiteConfigured: boolean;
}>;

export type UpdateNotice = Readonly<{ version: string; priority: "normal" | "important" | "required" | string }>;

export const FALLBACK_RELEASE: ReleaseInfo = {
  distribution: "website",
  updateMode: "manual",
  version: "",
  websiteConfigured: false,
};

export const UPDATE_MESSAGES = {
  checking: "正在检查更新…",
  current: "已是最新版本",
  opened: "已打开官网下载页",
  siteFailed: "无法打开官网，请重试。",
} as const;

/** Reads a `release_info` answer over the fallback: members of the wrong type keep the fallback's; null when it is no object. */
export function parseReleaseInfo(answer: unknown): ReleaseInfo | null {
  if (typeof answer !== "object" || answer === null) return null;
  const { distribution, updateMode, version, websiteConfigured } = answer as Record<string, unknown>;
  const text = (value: unknown, fallback: string) => (typeof value === "string" ? value : fallback);
  return {
    distribution: text(distribution, FALLBACK_RELEASE.distribution),
    updateMode: text(updateMode, FALLBACK_RELEASE.updateMode),
    version: text(version, FALLBACK_RELEASE.version),
    websiteConfigured: typeof websiteConfigured === "boolean" ? websiteConfigured : FALLBACK_RELEASE.websiteConfigured,
  };
}

/** Only these modes check and install inside the program. */
export function checksInApp(mode: string): boolean {
  return mode === "in-app" || mode === "local";
}

/** A notice as the program answers it; anything else means "nothing newer". */
export function readNotice(answer: unknown): UpdateNotice | null {
  if (typeof answer !== "object" || answer === null) return null;
  const { version, priority } = answer as Record<string, unknown>;
  if (typeof version !== "string") return null;
  return { version, priority: typeof priority === "string" ? priority : "normal" };
}

/** A check the user started has failed. */
export function checkFailureMessage(code: string): string {
  return code === "update_feed_unconfigured" ? "尚未配置更新源" : "检查更新失败，请重试";
}

/**
 * An installation's answer: "restarting" needs nothing (the program is going
 * away), "current" drops the notice, anything else opened the download page.
 */
export function installOutcome(answer: unknown): Readonly<{ status: string; dropNotice: boolean }> {
  if (answer === "restarting") return { status: "", dropNotice: false };
  if (answer === "current") return { status: UPDATE_MESSAGES.current, dropNotice: true };
  return { status: UPDATE_MESSAGES.opened, dropNotice: false };
}

const INSTALL_FAILURES: Readonly<Record<string, string>> = {
  package_missing: "更新包暂不可用，请稍后重试。",
  missing_url: "此版本尚未配置下载地址。",
  wrong_version: "更新包版本已变化，请重新检查。",
  wrong_signature: "更新包签名无法验证。",
  assessment_failed: DESKTOP_WORDS.updateRejected.text,
  install_location: DESKTOP_WORDS.updateLocation.text,
  download_failed: "下载失败，请重试。",
};

export function installFailureMessage(code: string): string {
  return Object.hasOwn(INSTALL_FAILURES, code) ? INSTALL_FAILURES[code]! : "更新失败，请重试。";
}
