// SPDX-License-Identifier: MIT
// The preferences window in Chromium against a real quilo-devserver (and the
// fake official gateway, for the feedback's sign-in detour). Each test gets a
// program of its own. Cases that need a command the development host does
// not serve yet skip, naming it.
import { test } from "node:test";
import assert from "node:assert/strict";
import {
  eventually,
  openProgramPage,
  pageSession,
  PREFERENCES_VIEWPORT,
  requireCommands,
  screenshot,
} from "./harness.mjs";

const CONFLICT = "与 Quilo 的其他快捷键冲突，请换一个组合。";

const session = pageSession({ viewport: PREFERENCES_VIEWPORT });

/** Opens the window on `tab` and waits until it listens to the program's events. */
function openWindow(tab) {
  return openProgramPage(session, `?preferences=${tab}`, "preferences-root");
}

const heading = (page, title) => page.getByRole("heading", { name: title, exact: true });
const sidebarPage = (page, id) => page.locator(`[data-testid="preferences-sidebar"] [data-page="${id}"]`);
const backButton = (page) => page.getByRole("button", { name: "返回上一设置页" });
const statusLine = (page) => page.getByTestId("status-line");
const shownPage = (page) => page.getByTestId("preferences-root").getAttribute("data-page");

test("the address picks the first page; the sidebar, the program's tab event and the back button move between pages", async () => {
  const { page, problems } = await openWindow("library");
  await heading(page, "收藏记录").waitFor();
  assert.equal(await shownPage(page), "favorite");
  assert.equal(await sidebarPage(page, "favorite").getAttribute("aria-current"), "page");
  assert.equal(await backButton(page).count(), 0);

  await sidebarPage(page, "about").click();
  await heading(page, "关于").waitFor();
  await session.devserver.emit("preference-tab", "permissions", "preferences");
  await heading(page, "系统权限").waitFor();
  // Screen capture has nothing to switch on: its guide says what the desktop does, and opens no settings.
  assert.match(await page.getByTestId("permission-screen").innerText(), /无需在设置中授权/);
  assert.equal(await page.getByRole("button", { name: "前往设置（屏幕录制）" }).count(), 0);

  await backButton(page).click();
  await heading(page, "关于").waitFor();
  await backButton(page).click();
  await heading(page, "收藏记录").waitFor();
  assert.equal(await backButton(page).count(), 0);

  // The version from the program, with the website download in the manual update mode.
  const release = await session.devserver.invoke("release_info");
  assert.equal(await page.getByLabel(`当前版本 ${release.version}`).textContent(), `v${release.version}`);
  assert.deepEqual(problems, []);

  const other = await session.context.newPage();
  await other.goto(`${session.devserver.origin}index.html?preferences=xyz`);
  await heading(other, "通用").waitFor();
});

test("the clipboard shortcut's recorder refuses taken and reserved combinations, shows held modifiers, and saves a free one", async (t) => {
  if (!(await requireCommands(t, session.devserver, ["set_shortcut_recording", "set_clipboard_shortcut"]))) return;
  const { page, calls, problems } = await openWindow("general");
  const field = page.getByRole("textbox", { name: "剪贴板快捷键" });
  const recording = (active) => calls.filter((call) => call.command === "set_shortcut_recording" && call.args.active === active);
  const clipboardSaves = () => calls.filter((call) => call.command === "set_clipboard_shortcut");
  await page.waitForFunction(() => document.querySelector("#shortcut-selection")?.value === "Alt+Shift+T");

  await field.focus();
  await eventually(() => recording(true).length, 1, "recording starts");
  // The selection shortcut's combination.
  await page.keyboard.press("Alt+Shift+KeyT");
  await eventually(() => statusLine(page).textContent(), CONFLICT, "the conflict shows");
  assert.equal(await field.inputValue(), "Alt+Shift+T");
  assert.equal(await field.getAttribute("aria-invalid"), "true");

  // Quitting and pasting keep their keys, whatever the other shortcuts are.
  await page.keyboard.press("Meta+KeyQ");
  assert.equal(await field.inputValue(), "Super+Q");
  assert.equal(await statusLine(page).textContent(), CONFLICT);
  await page.keyboard.press("Control+KeyV");
  assert.equal(await field.inputValue(), "Ctrl+V");
  assert.equal(await statusLine(page).textContent(), CONFLICT);

  await page.keyboard.down("Alt");
  await page.keyboard.down("Shift");
  assert.equal(await field.inputValue(), "Alt+Shift+");
  assert.equal(await statusLine(page).textContent(), "");
  await page.keyboard.up("Shift");
  assert.equal(await field.inputValue(), "Alt+");
  await page.keyboard.up("Alt");

  // The program's own recorder hears keys the page never gets.
  await session.devserver.emit("shortcut-recorder-key", { binding: "Control+Option+", release: false }, "preferences");
  await eventually(() => field.inputValue(), "Ctrl+Alt+", "the program's stroke shows");

  // Leaving the field with a refused stroke saves nothing; any save would
  // have been sent before the next recording starts.
  await page.keyboard.press("Meta+KeyQ");
  await page.keyboard.press("Tab");
  await eventually(() => recording(false).length, 1, "recording stops");
  assert.equal(await field.inputValue(), "Alt+Shift+V");
  await field.click();
  await eventually(() => recording(true).length, 2, "recording starts again");
  assert.deepEqual(clipboardSaves(), []);

  await page.keyboard.press("Control+Alt+KeyK");
  await page.keyboard.press("Tab");
  await eventually(
    async () => (await session.devserver.invoke("permissions")).clipboardBinding,
    "Control+Option+K",
    "the new shortcut is stored",
  );
  await eventually(() => clipboardSaves().map((call) => call.args), [{ value: "Control+Option+K" }], "one save was sent");
  await eventually(() => field.inputValue(), "Ctrl+Alt+K", "the field shows it");

  // Reset drops the stroke being recorded and goes back to the default.
  await field.click();
  await page.keyboard.press("Control+Alt+KeyJ");
  await page.getByRole("button", { name: "重置剪贴板快捷键" }).click();
  await eventually(
    () => clipboardSaves().map((call) => call.args.value),
    ["Control+Option+K", "Alt+Shift+V"],
    "the default is saved, the dropped stroke is not",
  );
  await eventually(() => field.inputValue(), "Alt+Shift+V", "the field shows the default");
  assert.deepEqual(problems, []);
});

test("resetting a shortcut whose default another one holds saves nothing", async (t) => {
  if (!(await requireCommands(t, session.devserver, ["set_shortcut_recording", "set_capture_shortcut"]))) return;
  await session.devserver.invoke("save_preferences", {
    shortcut: "Alt+Shift+S",
    firstLanguage: "zh-Hans",
    secondLanguage: "ja",
    frequentLanguages: ["zh-Hans", "ja", "en"],
    targetMode: "last_manual",
    lastManualTarget: "zh-Hans",
  });
  await session.devserver.invoke("set_capture_shortcut", { value: "Control+Option+S" });
  const { page, calls } = await openWindow("general");
  await page.waitForFunction(() => document.querySelector("#shortcut-capture")?.value === "Ctrl+Alt+S");
  await page.getByRole("button", { name: "重置截图快捷键" }).click();
  await eventually(() => statusLine(page).textContent(), "默认组合已被另一个快捷键使用。", "the refusal shows");
  assert.equal(calls.filter((call) => call.command === "set_capture_shortcut").length, 0);
  assert.equal((await session.devserver.invoke("permissions")).captureBinding, "Control+Option+S");
});

test("choosing the first language as the second swaps the two", async () => {
  const { page, calls } = await openWindow("language");
  const second = page.getByLabel("第二语言");
  await page.waitForFunction(() => document.querySelector("#first-language")?.value === "zh-Hans");
  await second.selectOption("zh-Hans");
  await eventually(
    async () => {
      const { firstLanguage, secondLanguage } = await session.devserver.invoke("get_preferences");
      return [firstLanguage, secondLanguage];
    },
    ["ja", "zh-Hans"],
    "the swapped record is stored",
  );
  await eventually(() => page.getByLabel("第一语言").inputValue(), "ja", "the first language shows the swap");
  assert.ok(calls.some((call) => call.command === "settings_changed"), "the panel is told to reload");
});

test("the colour scheme is stored as an interface option", async () => {
  const { page } = await openWindow("general");
  const dark = page.getByRole("radio", { name: "深色" });
  await dark.click();
  await eventually(async () => (await session.devserver.invoke("ui_options")).appearance, "dark", "the option is stored");
  await eventually(() => dark.getAttribute("aria-checked"), "true", "the choice shows");
  assert.equal(await page.getByRole("radio", { name: "跟随系统" }).getAttribute("aria-checked"), "false");
});

test("the about page shows the privacy terms in a dialog", async () => {
  const { page } = await openWindow("about");
  await page.getByRole("button", { name: "隐私协议" }).click();
  const dialog = page.getByRole("dialog", { name: "隐私协议" });
  await dialog.waitFor();
  assert.match(await dialog.textContent(), /截图和文字识别在本机处理。/);
  await dialog.getByRole("button", { name: "关闭" }).click();
  await dialog.waitFor({ state: "hidden" });
});

test("feedback while signed out goes through the account page and comes back to the form once signed in", async (t) => {
  if (!session.gateway) return t.skip("waits for QUILO_FAKE_GATEWAY");
  const { page, problems } = await openWindow("about");
  await page.getByRole("button", { name: "提交反馈" }).click();
  await heading(page, "账户登录").waitFor();
  assert.equal(await page.getByTestId("feedback-form").count(), 0);

  // Signing in elsewhere (the account page's own form is its own test's business).
  const { challengeId } = await session.devserver.invoke("request_code", { email: "reader@example.com" });
  await session.devserver.invoke("verify_code", { challengeId, code: session.gateway.code });
  await heading(page, "关于").waitFor();
  const form = page.getByTestId("feedback-form");
  await form.waitFor();
  const text = page.getByLabel("问题或建议");
  await eventually(() => text.evaluate((element) => element === document.activeElement), true, "the text box has focus");
  const send = page.getByRole("button", { name: "提交", exact: true });
  assert.equal(await send.isDisabled(), true);
  await text.fill("  划词翻译很好用  ");
  await send.click();
  await eventually(() => statusLine(page).textContent(), "反馈已收到，谢谢。", "the thanks show");
  await form.waitFor({ state: "detached" });
  assert.match(await page.getByTestId("account-button").textContent(), /已登录/);
  await page.getByTestId("account-button").getByRole("img", { name: "账户头像" }).waitFor();
  assert.deepEqual(problems, []);
});

test("the feedback text survives the sign-in detour that a refused submission takes", async (t) => {
  if (!session.gateway) return t.skip("waits for QUILO_FAKE_GATEWAY");
  const { challengeId } = await session.devserver.invoke("request_code", { email: "reader@example.com" });
  await session.devserver.invoke("verify_code", { challengeId, code: session.gateway.code });
  const { page, problems, calls } = await openWindow("about");
  await eventually(() => page.getByTestId("account-button").textContent(), "已登录");
  await page.getByRole("button", { name: "提交反馈" }).click();
  const text = page.getByLabel("问题或建议");
  await text.fill("截图后的译文有时会重叠");

  // The gateway no longer takes this session: the form goes for a sign-in, which the account page confirms.
  await session.gateway.script({ method: "POST", path: "/feedback", status: 401, body: { code: "session_expired" } });
  const quotaReadsBefore = calls.filter((call) => call.command === "get_quota").length;
  await page.getByRole("button", { name: "提交", exact: true }).click();
  await eventually(() => calls.filter((call) => call.command === "get_quota").length > quotaReadsBefore, true, "the account page read the quota");
  await heading(page, "关于").waitFor();
  await page.getByTestId("feedback-form").waitFor();
  assert.equal(await text.inputValue(), "截图后的译文有时会重叠");

  await page.getByRole("button", { name: "提交", exact: true }).click();
  await eventually(() => statusLine(page).textContent(), "反馈已收到，谢谢。");
  await page.getByRole("button", { name: "提交反馈" }).click();
  assert.equal(await text.inputValue(), "", "a sent text does not come back");
  assert.deepEqual(problems, []);
});

const screenshotsWanted = { skip: process.env.QUILO_SCREENSHOT_DIR ? false : "QUILO_SCREENSHOT_DIR is not set" };

test("screenshots of the pages in both schemes", screenshotsWanted, async () => {
  const { page } = await openWindow("general");
  for (const scheme of ["light", "dark"]) {
    await page.emulateMedia({ colorScheme: scheme });
    for (const [id, title] of [
      ["general", "通用"],
      ["language", "翻译"],
      ["capture", "截图"],
      ["permissions", "系统权限"],
      ["about", "关于"],
    ]) {
      await sidebarPage(page, id).click();
      await heading(page, title).waitFor();
      await screenshot(page, `preferences-${id}-${scheme}`, [], PREFERENCES_VIEWPORT);
    }
  }
});
