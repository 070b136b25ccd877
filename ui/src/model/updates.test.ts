// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { checkFailureMessage, checksInApp, FALLBACK_RELEASE, installFailureMessage, installOutcome, parseReleaseInfo, readNotice } from "./updates";

describe("update answers", () => {
  it.each([
    ["manual", false],
    ["app-store", false],
    ["in-app", true],
    ["local", true],
    ["", false],
  ])("%j checks inside the program: %s", (mode, checks) => {
    expect(checksInApp(mode)).toBe(checks);
  });

  it.each([
    [{ version: "1.1.0", priority: "required" }, { version: "1.1.0", priority: "required" }],
    [{ version: "1.1.0" }, { version: "1.1.0", priority: "normal" }],
    [null, null],
    [{ priority: "normal" }, null],
    ["1.1.0", null],
  ])("the notice %j reads as %j", (answer, notice) => {
    expect(readNotice(answer)).toEqual(notice);
  });

  it.each([
    ["update_feed_unconfigured", "尚未配置更新源"],
    ["update_check_failed", "检查更新失败，请重试"],
    ["bridge_error", "检查更新失败，请重试"],
  ])("a failed check with %s says %s", (code, message) => {
    expect(checkFailureMessage(code)).toBe(message);
  });

  it.each([
    ["restarting", "", false],
    ["current", "已是最新版本", true],
    ["opened", "已打开官网下载页", false],
    [null, "已打开官网下载页", false],
  ])("installing answered %j: %j", (answer, status, dropNotice) => {
    expect(installOutcome(answer)).toEqual({ status, dropNotice });
  });

  it.each([
    ["package_missing", "更新包暂不可用，请稍后重试。"],
    ["missing_url", "此版本尚未配置下载地址。"],
    ["wrong_version", "更新包版本已变化，请重新检查。"],
    ["wrong_signature", "更新包签名无法验证。"],
    ["assessment_failed", "更新包未通过签名检查。"],
    ["install_location", "无法替换当前应用，请确认奇洛所在的文件夹可以写入。"],
    ["download_failed", "下载失败，请重试。"],
    ["update_in_progress", "更新失败，请重试。"],
    ["toString", "更新失败，请重试。"],
  ])("installing failed with %s: %s", (code, message) => {
    expect(installFailureMessage(code)).toBe(message);
  });
});

describe("release answer", () => {
  it.each([
    [{ distribution: "store", updateMode: "in-app", version: "1.2", websiteConfigured: true }, { distribution: "store", updateMode: "in-app", version: "1.2", websiteConfigured: true }],
    [{ version: 12, updateMode: "local" }, { ...FALLBACK_RELEASE, updateMode: "local" }],
    ["1.2", null],
    [null, null],
  ])("%j reads as %j", (answer, release) => {
    expect(parseReleaseInfo(answer)).toEqual(release);
  });
});
