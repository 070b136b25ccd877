// SPDX-License-Identifier: MIT
// The account page of the preferences window in Chromium against a real
// quilo-devserver and the fake official gateway: signing in with an e-mail
// code, the quota, signing out, and the way to one's own key when the quota
// is used up. Each test gets a program and a gateway of its own.
import { beforeEach, test } from "node:test";
import assert from "node:assert/strict";
import {
  eventually,
  holdNextCall,
  openProgramPage,
  pageSession,
  PREFERENCES_VIEWPORT,
  screenshotsInBothSchemes,
} from "./harness.mjs";

// The fake gateway's quotas reset at 16:00 UTC, midnight in Beijing.
const GUEST_QUOTA = "今日剩余 20 / 20 次 · 北京时间 1/2 00:00 恢复";
const ACCOUNT_QUOTA = "今日剩余 200 / 200 次 · 北京时间 1/2 00:00 恢复";


const session = pageSession({ viewport: PREFERENCES_VIEWPORT });

beforeEach((t) => {
  if (!session.gateway) t.skip("needs QUILO_FAKE_GATEWAY");
});

/** Opens the preferences window on the account page. */
function openAccountPage() {
  return openProgramPage(session, "?preferences=account", "account-page");
}

const quotaRow = (page) => page.getByTestId("quota-row");
const message = (page) => page.getByTestId("account-message");
const button = (page, name) => page.getByTestId("account-page").getByRole("button", { name, exact: true });
const mode = (page) => page.getByTestId("account-page").getAttribute("data-mode");
// A short wait per look, so a text that never comes fails the test within eventually's tries.
const textOf = (locator) => locator.innerText({ timeout: 1000 }).catch(() => null);

test("signs in with an e-mail code, shows the account's quota, and signs out to the guest's", async () => {
  const opened = await openAccountPage();
  const { page, problems, calls } = opened;
  await eventually(() => textOf(quotaRow(page)), `访客今日额度\n${GUEST_QUOTA}`);
  assert.equal(await mode(page), "login");
  assert.equal(await button(page, "退出登录").count(), 0, "a guest has nothing to sign out of");
  assert.ok(await button(page, "发送验证码").isDisabled(), "no address, no code");
  await screenshotsInBothSchemes(page, "account-guest", PREFERENCES_VIEWPORT);

  // Enter in each field sends its row, and the code field takes the focus once the code is sent.
  await page.getByLabel("邮箱").fill("  reader@example.com ");
  const answered = page.waitForResponse((response) => new URL(response.url()).pathname === "/invoke/request_code");
  await page.getByLabel("邮箱").press("Enter");
  const { challengeId } = await (await answered).json();
  await eventually(() => textOf(message(page)), "验证码已发送，请检查邮箱（含垃圾邮件）。");
  assert.deepEqual(calls.find((call) => call.command === "request_code").args, { email: "reader@example.com" });
  await eventually(() => page.evaluate(() => document.activeElement?.id), "account-code", "the code field has the focus");
  const signIn = button(page, "登录");
  for (const partial of ["12345", "12a456"]) {
    await page.getByLabel("验证码").fill(partial);
    assert.ok(await signIn.isDisabled(), `${partial} is no code`);
  }
  await page.getByLabel("验证码").fill(session.gateway.code);
  await screenshotsInBothSchemes(page, "account-code-sent", PREFERENCES_VIEWPORT);

  await page.getByLabel("验证码").press("Enter");
  await eventually(() => textOf(quotaRow(page)), `账户今日额度\n${ACCOUNT_QUOTA}`);
  assert.equal(await mode(page), "session");
  assert.deepEqual(calls.find((call) => call.command === "verify_code").args, { challengeId, code: session.gateway.code });
  assert.equal(await page.getByLabel("验证码").count(), 0, "the code is spent");
  await screenshotsInBothSchemes(page, "account-signed-in", PREFERENCES_VIEWPORT);

  await button(page, "退出登录").click();
  await eventually(() => textOf(quotaRow(page)), `访客今日额度\n${GUEST_QUOTA}`);
  assert.equal(await mode(page), "login");
  assert.ok(calls.some((call) => call.command === "logout"));
  assert.deepEqual(problems, []);
});

test("the send button waits out the resend time, counting whole seconds", async () => {
  const opened = await openAccountPage();
  const { page, problems } = opened;
  await quotaRow(page).waitFor();
  const send = page.getByTestId("account-page").getByRole("button", { name: /发送验证码|秒后重发/ });
  await page.getByLabel("邮箱").fill("reader@example.com");
  await send.click();
  // The gateway asks for a minute; a second may pass before the first look.
  await eventually(async () => /^(60|59) 秒后重发$/.test(await textOf(send)), true);
  assert.ok(await send.isDisabled());

  // A wrong code is the gateway's to refuse; the page says why.
  await page.getByLabel("验证码").fill("000000");
  await button(page, "登录").click();
  await eventually(() => textOf(message(page)), "验证码无效或已过期，请重新获取。");

  // Another address drops the code sent to the first, but not the wait.
  await page.getByLabel("邮箱").fill("other@example.com");
  assert.equal(await page.getByLabel("验证码").count(), 0);
  assert.ok(await send.isDisabled());

  // A short wait runs out: 2, 1, then the button is back.
  await page.reload();
  await quotaRow(page).waitFor();
  await session.gateway.script({ method: "POST", path: "/auth/challenges", body: { challengeId: "c-1", resendAfterSeconds: 2 } });
  await page.getByLabel("邮箱").fill("reader@example.com");
  await send.click();
  await eventually(() => textOf(send), "2 秒后重发");
  assert.ok(await send.isDisabled());
  await eventually(() => textOf(send), "1 秒后重发");
  assert.ok(await send.isDisabled());
  await eventually(async () => (await textOf(send)) === "发送验证码" && (await send.isEnabled()), true);
  assert.deepEqual(problems, []);
});

test("a used-up quota offers one's own key, which opens the services page", async () => {
  const opened = await openAccountPage();
  const { page, problems } = opened;
  await quotaRow(page).waitFor();
  assert.equal(await button(page, "使用自己的 Key").count(), 0);
  await session.gateway.script({
    method: "GET",
    path: "/quota",
    body: { guest: true, remaining: 0, limit: 20, resetsAt: "2027-01-01T16:00:00Z", availability: "ready" },
  });
  await button(page, "刷新额度").click();
  await eventually(() => textOf(message(page)), "今日访客次数已用完，可登录账户或使用自己的 Key。");
  assert.equal(await textOf(quotaRow(page)), "访客今日额度\n今日剩余 0 / 20 次 · 北京时间 1/2 00:00 恢复");
  await button(page, "使用自己的 Key").click();
  await page.getByTestId("services-page").waitFor();
  assert.deepEqual(problems, []);
});

test("a failed read says so and keeps the refresh; an older answer never overwrites a newer one", async () => {
  const opened = await openAccountPage();
  const { page, problems, calls } = opened;
  await quotaRow(page).waitFor();

  await session.gateway.script({ method: "GET", path: "/quota", status: 503, body: { code: "gateway_unavailable" } });
  await button(page, "刷新额度").click();
  await eventually(() => textOf(message(page)), "暂时无法连接官方网关，请检查本地服务后重试。");
  assert.equal(await mode(page), "error");
  assert.equal(await quotaRow(page).count(), 0, "a failure clears the quota");
  assert.equal(await page.getByLabel("邮箱").count(), 0);

  // A local test account has no limit and no way to sign out.
  await session.gateway.script({ method: "GET", path: "/quota", body: { guest: false, remaining: 3, limit: null } });
  await button(page, "刷新额度").click();
  await eventually(() => textOf(quotaRow(page)), "本地测试账户\n已自动登录 · 不限次数");
  assert.equal(await mode(page), "session");
  assert.equal(await button(page, "退出登录").count(), 0);

  // Hold the next read in the browser while a later one is answered.
  const { sent } = await holdNextCall(page, "get_quota");
  await button(page, "刷新额度").click();
  const held = await sent;
  await session.gateway.script({ method: "GET", path: "/quota", body: { guest: true, remaining: 5, limit: 20 } });
  await button(page, "刷新额度").click();
  await eventually(() => textOf(quotaRow(page)), "访客今日额度\n今日剩余 5 / 20 次");
  // The older read is told to the preferences view like any other, and then dropped.
  const accountReads = () => calls.filter((call) => call.command === "get_account").length;
  const before = accountReads();
  await held.continue();
  await eventually(() => accountReads() > before, true);
  assert.equal(await textOf(quotaRow(page)), "访客今日额度\n今日剩余 5 / 20 次");
  assert.deepEqual(problems, []);
});
