// SPDX-License-Identifier: MIT
// The translation panel in Chromium against a real quilo-devserver, with the
// fake official gateway (and a stand-in for the system-translation companion)
// as real processes. Each test gets a program of its own. Cases that need a
// command the development host does not serve yet skip, naming it.
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import {
  eventually,
  pageSession,
  recordInvokes,
  requireCommands,
  screenshot,
  watchProblems,
} from "./harness.mjs";

const COMPANION = fileURLToPath(new URL("./companion-stand-in.mjs", import.meta.url));

const session = pageSession({ extraArgs: ["--companion", COMPANION] });

/** Opens the panel and waits until it has loaded and listens to the program's events. */
async function openPanel({ hold } = {}) {
  const page = await session.context.newPage();
  const problems = watchProblems(page);
  const calls = recordInvokes(page);
  const eventsOpen = page.waitForResponse((response) => new URL(response.url()).pathname === "/events");
  await page.goto(`${session.devserver.origin}index.html#token=${session.devserver.token}`);
  if (!hold) {
    await page.waitForSelector('[data-testid="panel-root"][data-loaded="true"]');
    await eventsOpen;
  }
  return { page, problems, calls };
}

const input = (page) => page.getByRole("textbox", { name: "原文", exact: true });
const trigger = (page, side) => page.getByRole("button", { name: side === "source" ? "原文语言" : "译为", exact: true });
const card = (page, service) => page.locator(`[data-testid="result-card"][data-service="${service}"]`);
const output = (page, service) => card(page, service).getByTestId("result-output");
/** The service's card once it is in `state` (any end when none is given). */
const cardIn = (page, service, state) =>
  page.locator(`[data-testid="result-card"][data-service="${service}"]${state ? `[data-state="${state}"]` : ':not([data-state="loading"])'}`);
const statusLine = (page) => page.getByTestId("status-line");
const translateCalls = (calls) => calls.filter((call) => call.command === "translate");

/** Chooses a language from a picker with the keyboard: open, filter, Enter. */
async function pick(page, side, filter) {
  await trigger(page, side).focus();
  await page.keyboard.press("ArrowDown");
  await page.keyboard.type(filter);
  await page.keyboard.press("Enter");
}

/** Turns services on through the program, as the preferences window would; false when it refuses. */
async function useServices(services) {
  return (await session.devserver.call("set_ui_option", { name: "services", value: services })).status === 200;
}

/** The language tags a picker's list offers, in order ("" is the automatic entry). */
async function tagsIn(list) {
  return list.getByRole("option").evaluateAll((options) => options.map((option) => option.dataset.tag));
}

test("draws at once from the fallbacks, then reads preferences and options", async () => {
  const page = await session.context.newPage();
  const problems = watchProblems(page);
  const calls = recordInvokes(page);
  // Hold every read of the preferences: the panel must draw without them.
  const held = [];
  let holding = true;
  await page.route("**/invoke/get_preferences", (route) => (holding ? held.push(route) : route.continue()));
  await page.goto(`${session.devserver.origin}index.html#token=${session.devserver.token}`);
  await page.getByTestId("panel-root").waitFor();
  assert.equal(await page.getByTestId("panel-root").getAttribute("data-loaded"), "false");
  assert.equal(await input(page).getAttribute("placeholder"), "输入或粘贴原文，按 Enter 翻译…");
  assert.match(await trigger(page, "target").innerText(), /简体中文/);
  assert.match(await page.getByTestId("shortcut-hint").innerText(), /Alt\+Shift\+T/);

  holding = false;
  for (const route of held) await route.continue();
  await page.waitForSelector('[data-testid="panel-root"][data-loaded="true"]');
  const commands = calls.map((call) => call.command);
  for (const command of ["ui_options", "permissions", "bind_shortcut"]) assert.ok(commands.includes(command), command);
  assert.deepEqual(calls.find((call) => call.command === "bind_shortcut").args, { value: "Alt+Shift+KeyT" });
  if (!(await session.devserver.serves("bind_shortcut"))) {
    await eventually(() => statusLine(page).innerText(), "快捷键不可用，请更换组合。");
  }
  const heights = calls.filter((call) => call.command === "size_panel").map((call) => call.args.height);
  assert.ok(heights.length > 0, "the panel reports its height");
  for (const height of heights) assert.ok(Number.isInteger(height) && height > 0 && height <= 600, `${height}`);

  await screenshot(page, "panel-light", calls);
  await page.emulateMedia({ colorScheme: "dark" });
  await screenshot(page, "panel-dark", calls);
  assert.deepEqual(problems, []);
});

test("outside the application the panel never gets ready and copies through the browser", async () => {
  await session.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: session.devserver.origin });
  const page = await session.context.newPage();
  const calls = recordInvokes(page);
  // No token: the page is an ordinary web page here.
  await page.goto(`${session.devserver.origin}index.html`);
  await input(page).fill("Good morning");
  await input(page).press("Enter");
  await page.getByRole("button", { name: "复制原文" }).click();
  await eventually(() => statusLine(page).innerText(), "已复制");
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), "Good morning");
  assert.equal(await page.getByTestId("panel-root").getAttribute("data-loaded"), "false");
  assert.equal(await page.getByTestId("result-card").count(), 0);
  assert.deepEqual(calls, [], "nothing is asked of a program that is not there");
});

test("settings-changed: the services and preferences are read again", async () => {
  const { page, problems } = await openPanel();
  assert.ok(await useServices([]));
  const enable = page.getByRole("button", { name: "启用翻译服务" });
  await enable.waitFor();
  assert.equal(await page.getByTestId("shortcut-hint").count(), 0);
  await enable.click();
  if (!(await session.devserver.serves("open_preferences"))) {
    await eventually(() => statusLine(page).innerText(), "无法打开设置");
  }

  const automatic = { ...(await session.devserver.invoke("get_preferences")), targetMode: "automatic" };
  await session.devserver.invoke("save_preferences", automatic);
  await session.devserver.invoke("settings_changed");
  // Automatic mode needs a source, and there is no text yet.
  await eventually(() => trigger(page, "target").innerText(), "自动选择");

  assert.ok(await useServices(["official"]));
  await enable.waitFor({ state: "detached" });
  assert.deepEqual(problems, []);
});

test("keyboard: the pickers filter, choose and close; a chosen target is kept", async () => {
  const { page, problems, calls } = await openPanel();
  const heightBefore = calls.filter((call) => call.command === "size_panel").at(-1)?.args.height;

  await trigger(page, "source").focus();
  await page.keyboard.press("ArrowDown");
  const list = page.getByRole("listbox", { name: "原文语言" });
  await list.waitFor();
  assert.equal(await page.evaluate(() => document.activeElement?.getAttribute("aria-label")), "搜索原文语言");
  // The list hangs below the strip; the window grows to show it.
  await eventually(() => (calls.filter((call) => call.command === "size_panel").at(-1)?.args.height ?? 0) > heightBefore, true);
  await screenshot(page, "panel-picker-light", calls);
  await page.keyboard.type("jap");
  assert.deepEqual(await tagsIn(list), ["ja"]);
  await page.keyboard.press("Enter");
  await list.waitFor({ state: "detached" });
  assert.match(await trigger(page, "source").innerText(), /日本語/);
  assert.equal(await page.evaluate(() => document.activeElement?.getAttribute("aria-label")), "原文语言");

  // Up and Down move through the matches (and stop at the ends); Enter takes the one under the cursor.
  await trigger(page, "target").focus();
  await page.keyboard.press("ArrowDown");
  await page.keyboard.type("ian");
  // Matched through the browser's English names: Italian, Russian.
  assert.deepEqual(await tagsIn(page.getByRole("listbox", { name: "译为" })), ["it", "ru"]);
  for (const key of ["ArrowDown", "ArrowDown", "ArrowUp"]) await page.keyboard.press(key);
  await page.keyboard.press("Enter");
  assert.match(await trigger(page, "target").innerText(), /意大利语/);
  await eventually(async () => (await session.devserver.invoke("get_preferences")).lastManualTarget, "it");

  await trigger(page, "target").focus();
  await page.keyboard.press("ArrowDown");
  await page.keyboard.type("xyz");
  await page.getByText("没有匹配的语言，试试名称或代码。").waitFor();
  await page.keyboard.press("Escape");
  await page.getByRole("listbox").waitFor({ state: "detached" });
  assert.equal(await page.evaluate(() => document.activeElement?.getAttribute("aria-label")), "译为");
  assert.deepEqual(problems, []);
});

test("mouse: both pickers open and choose with clicks; a chosen target is kept", async () => {
  const { page, problems } = await openPanel();
  for (const [side, listName, option, shown] of [
    ["source", "原文语言", "法语", /法语/],
    ["target", "译为", "英语", /英语/],
  ]) {
    await trigger(page, side).click();
    const list = page.getByRole("listbox", { name: listName });
    await list.waitFor();
    await list.getByRole("option", { name: option }).click();
    await list.waitFor({ state: "detached" });
    assert.match(await trigger(page, side).innerText(), shown, `the ${side} picker took the click`);
  }
  const root = page.getByTestId("panel-root");
  assert.deepEqual([await root.getAttribute("data-source"), await root.getAttribute("data-target")], ["fr", "en"]);
  await eventually(async () => (await session.devserver.invoke("get_preferences")).lastManualTarget, "en");

  // A click outside closes the list and changes nothing.
  await trigger(page, "target").click();
  await page.getByRole("listbox", { name: "译为" }).waitFor();
  await input(page).click();
  await page.getByRole("listbox").waitFor({ state: "detached" });
  assert.match(await trigger(page, "target").innerText(), /英语/);
  assert.deepEqual(problems, []);
});

test("swapping turns the languages round and carries the translation over", async () => {
  const { page, calls } = await openPanel();
  await input(page).fill("bonjour");
  assert.equal(await page.getByRole("button", { name: "交换方向" }).isDisabled(), true);
  await pick(page, "source", "法");
  // A source chosen by hand starts the translation at once.
  await eventually(() => translateCalls(calls).length, 1);
  assert.deepEqual(translateCalls(calls)[0].args.channel, { kind: "official" });
  await cardIn(page, "official").waitFor();
  const translated = (await card(page, "official").getAttribute("data-state")) === "completed";
  const carried = translated ? await output(page, "official").innerText() : "bonjour";

  await page.getByRole("button", { name: "交换方向" }).click();
  assert.equal(await input(page).inputValue(), carried);
  assert.match(await trigger(page, "source").innerText(), /简体中文/);
  assert.match(await trigger(page, "target").innerText(), /法语/);
  const root = page.getByTestId("panel-root");
  assert.deepEqual([await root.getAttribute("data-source"), await root.getAttribute("data-target")], ["zh-Hans", "fr"]);
});

test("a failed translation shows the error table's message and offers a retry", async (t) => {
  const served = await session.devserver.serves("translate");
  if (served && !session.gateway) return t.skip("needs the fake gateway (QUILO_FAKE_GATEWAY)");
  // With the pipeline there, the gateway refuses the job; without it, the program refuses the command.
  if (served) await session.gateway.script({ method: "POST", path: "/translations", status: 429, body: { code: "rate_limited" } });
  const { page, problems, calls } = await openPanel();
  await input(page).fill("Guten Morgen");
  await pick(page, "source", "德");
  await cardIn(page, "official", "failed").waitFor();
  assert.equal(await output(page, "official").innerText(), served ? "服务达到限额，请稍后重试。" : "请求失败，请重试");
  await card(page, "official").getByRole("button", { name: "重试" }).waitFor();
  await screenshot(page, "panel-failed-light", calls);
  await page.emulateMedia({ colorScheme: "dark" });
  await screenshot(page, "panel-failed-dark", calls);
  assert.deepEqual(problems, []);
});

test("the pressed ⓘ keeps its drawing: only its colours change", async () => {
  const { page, problems } = await openPanel();
  await input(page).fill("Guten Morgen");
  await pick(page, "source", "德");
  await cardIn(page, "official").waitFor();
  const details = card(page, "official").getByRole("button", { name: "服务详情" });
  /** How many of the button's pixels carry ink: far from the colour of its own ground. */
  const ink = async () => {
    await page.mouse.move(0, 0);
    await page.waitForTimeout(300); // the colours fade in 120 ms
    const png = (await details.screenshot()).toString("base64");
    return page.evaluate(async (url) => {
      const picture = new Image();
      picture.src = url;
      await picture.decode();
      const canvas = document.createElement("canvas");
      canvas.width = picture.width;
      canvas.height = picture.height;
      const context = canvas.getContext("2d");
      context.drawImage(picture, 0, 0);
      const { data, width } = context.getImageData(0, 0, picture.width, picture.height);
      const ground = (width >> 1) * 4 + width * 4; // the middle of the second row, above the icon
      let inked = 0;
      for (let i = 0; i < data.length; i += 4) {
        const distance = [0, 1, 2].reduce((sum, c) => sum + Math.abs(data[i + c] - data[ground + c]), 0);
        if (distance > 96) inked += 1;
      }
      return inked;
    }, `data:image/png;base64,${png}`);
  };
  const released = await ink();
  await details.click();
  await eventually(() => details.getAttribute("aria-pressed"), "true");
  const pressed = await ink();
  // A filled circle would swallow the letter and ink about twice as much.
  assert.ok(released > 20, `${released}`);
  assert.ok(Math.abs(pressed - released) < released * 0.35, `${released} → ${pressed}`);
  assert.deepEqual(problems, []);
});

test("typing and Enter translates on two services side by side", async (t) => {
  if (!session.gateway) return t.skip("needs the fake gateway (QUILO_FAKE_GATEWAY)");
  if (!(await requireCommands(t, session.devserver, ["translate", "detect_language", "apple_available"]))) return;
  if (!(await useServices(["official", "apple"]))) return t.skip("the development host offers no second service yet");
  // The submission answers late, so the official card is seen "loading" even
  // under load (otherwise only the half second before the first poll shows it).
  await session.gateway.script({ method: "POST", path: "/translations", delayMs: 3000 });
  const { page, problems, calls } = await openPanel();
  await input(page).fill("Good morning, how are you today?");
  await input(page).press("Enter");
  await cardIn(page, "official", "loading").waitFor();
  const loadingBox = await card(page, "official").boundingBox();
  await cardIn(page, "official", "completed").waitFor();
  // A one-line result takes the line the progress label held: nothing below moves.
  const doneBox = await card(page, "official").boundingBox();
  assert.ok(Math.abs(doneBox.height - loadingBox.height) < 1, `${loadingBox.height} → ${doneBox.height}`);
  await cardIn(page, "apple", "completed").waitFor();
  assert.equal(await output(page, "official").innerText(), "zh-Hans:Good morning, how are you today?");
  assert.equal(await output(page, "apple").innerText(), "zh-Hans·Good morning, how are you today?");
  assert.deepEqual(
    translateCalls(calls).map((call) => [call.args.channel.kind, call.args.source, call.args.target]),
    [["official", "en", "zh-Hans"], ["apple", "en", "zh-Hans"]],
  );
  // With several services each card has its own favourite button.
  for (const service of ["official", "apple"]) {
    assert.equal(await card(page, service).getByRole("button", { name: "收藏" }).count(), 1);
  }
  await screenshot(page, "panel-results-light", calls);
  await page.emulateMedia({ colorScheme: "dark" });
  await screenshot(page, "panel-results-dark", calls);
  assert.deepEqual(problems, []);
});

test("retrying one failed service leaves the other's card alone", async (t) => {
  if (!session.gateway) return t.skip("needs the fake gateway (QUILO_FAKE_GATEWAY)");
  if (!(await requireCommands(t, session.devserver, ["translate", "apple_available"]))) return;
  if (!(await useServices(["official", "apple"]))) return t.skip("the development host offers no second service yet");
  const { page, calls } = await openPanel();
  await session.gateway.script({ method: "POST", path: "/translations", status: 429, body: { code: "rate_limited" } });
  await input(page).fill("hello there");
  await pick(page, "source", "英");
  await cardIn(page, "official", "failed").waitFor();
  await cardIn(page, "apple", "completed").waitFor();
  const appleCard = await card(page, "apple").elementHandle();
  const before = translateCalls(calls).length;

  await card(page, "official").getByRole("button", { name: "重试" }).click();
  await cardIn(page, "official", "completed").waitFor();
  assert.equal(await output(page, "official").innerText(), "zh-Hans:hello there");
  assert.deepEqual(translateCalls(calls).slice(before).map((call) => call.args.channel.kind), ["official"]);
  // The same card, untouched.
  assert.equal(await appleCard.evaluate((node) => node.isConnected), true);
  assert.equal(await output(page, "apple").innerText(), "zh-Hans·hello there");
});

test("a text of unknown language waits for a manual source, then translates", async (t) => {
  if (!session.gateway) return t.skip("needs the fake gateway (QUILO_FAKE_GATEWAY)");
  if (!(await requireCommands(t, session.devserver, ["translate", "detect_language"]))) return;
  const { page, calls } = await openPanel();
  await input(page).fill("zxqv wkpj");
  await input(page).press("Enter");
  await page.getByTestId("language-unknown").waitFor();
  assert.equal(translateCalls(calls).length, 0);
  await pick(page, "source", "英");
  await cardIn(page, "official", "completed").waitFor();
  assert.deepEqual(translateCalls(calls).map((call) => call.args.source), ["en"]);
  assert.equal(await page.getByTestId("language-unknown").count(), 0);
});

test("with one service the card has no favourite button; the header's covers it", async (t) => {
  if (!session.gateway) return t.skip("needs the fake gateway (QUILO_FAKE_GATEWAY)");
  if (!(await requireCommands(t, session.devserver, ["translate"]))) return;
  const { page } = await openPanel();
  await input(page).fill("hello");
  await pick(page, "source", "英");
  await cardIn(page, "official", "completed").waitFor();
  assert.equal(await card(page, "official").getByRole("button", { name: /收藏/ }).count(), 0);
  const star = page.getByTestId("header-favorite");
  assert.equal(await star.isEnabled(), true);
  if (await session.devserver.serves("favorite_state")) {
    await star.click();
    await page.getByRole("button", { name: "取消收藏" }).waitFor();
  }
});

test("the daily-limit warning", async (t) => {
  if (!session.gateway) return t.skip("needs the fake gateway (QUILO_FAKE_GATEWAY)");
  if (!(await requireCommands(t, session.devserver, ["get_quota"]))) return;
  // Every quota question of this panel hears that the free quota is used up.
  const usedUp = { guest: true, remaining: 0, limit: 20, availability: "ready", resetsAt: "2099-01-01T16:00:00Z" };
  for (let i = 0; i < 8; i++) await session.gateway.script({ method: "GET", path: "/quota", body: usedUp });
  const { page, problems, calls } = await openPanel();
  const warning = page.getByTestId("quota-warning");
  await warning.waitFor();
  assert.match(await warning.innerText(), /今日免费额度已用完/);
  await warning.getByRole("button", { name: "登录账户" }).waitFor();
  await warning.getByRole("button", { name: "使用自己的 Key" }).waitFor();
  await screenshot(page, "panel-quota-light", calls);

  if (await session.devserver.serves("translate")) {
    await session.gateway.script({ method: "POST", path: "/translations", status: 429, body: { code: "daily_limit" } });
    await input(page).fill("hello");
    await pick(page, "source", "英");
    await cardIn(page, "official", "failed").waitFor();
    assert.equal(await output(page, "official").innerText(), "今日官方次数已用完，请在恢复后重试。");
    await warning.waitFor();
  }
  assert.deepEqual(problems, []);
});

test("an account change clears the text and what was chosen for it", async (t) => {
  if (!session.gateway) return t.skip("needs the fake gateway (QUILO_FAKE_GATEWAY)");
  if (!(await requireCommands(t, session.devserver, ["request_code", "verify_code"]))) return;
  const { page, calls } = await openPanel();
  await input(page).fill("bonjour");
  await pick(page, "source", "法");
  const { challengeId } = await session.devserver.invoke("request_code", { email: "reader@example.com" });
  await session.devserver.invoke("verify_code", { challengeId, code: session.gateway.code });
  await eventually(() => input(page).inputValue(), "");
  assert.match(await trigger(page, "source").innerText(), /自动检测/);
  assert.equal(await page.getByTestId("result-card").count(), 0);
  const quotaAsked = calls.filter((call) => call.command === "get_quota").length;
  assert.ok(quotaAsked >= 2, "the quota is asked again for the new account");
});

test("paste puts the clipboard's text in without translating; copy reports its outcome", async () => {
  await session.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: session.devserver.origin });
  const { page, calls } = await openPanel();
  await page.evaluate(() => navigator.clipboard.writeText("今天天气很好"));
  await page.getByRole("button", { name: "粘贴" }).click();
  await eventually(() => input(page).inputValue(), "今天天气很好");
  assert.equal(translateCalls(calls).length, 0);

  await page.getByRole("button", { name: "复制原文" }).click();
  const copied = (await session.devserver.serves("copy_text")) ? "已复制" : "请选中文字后按 Ctrl+C 复制";
  await eventually(() => statusLine(page).innerText(), copied);

  await page.evaluate(() => navigator.clipboard.writeText(""));
  await page.getByRole("button", { name: "粘贴" }).click();
  await eventually(() => statusLine(page).innerText(), "剪贴板中没有文字");
  assert.equal(await input(page).inputValue(), "今天天气很好");
});

test("the dictionary card for an English word, with more senses behind 更多释义", async (t) => {
  const resources = process.env.QUILO_RESOURCES;
  if (!resources || !existsSync(join(resources, "dictionary", "oewn.sqlite"))) {
    return t.skip("needs the offline dictionary (QUILO_RESOURCES/dictionary/oewn.sqlite)");
  }
  if (!(await requireCommands(t, session.devserver, ["lookup_word", "detect_language"]))) return;
  const { page, calls } = await openPanel();
  await input(page).fill("run");
  const dictionaryCard = page.getByTestId("dictionary-card");
  await dictionaryCard.waitFor();
  assert.equal(await dictionaryCard.getByRole("heading").innerText(), "run");
  for (const accent of ["英式", "美式"]) await dictionaryCard.getByRole("button", { name: `播放${accent}发音` }).waitFor();
  const more = dictionaryCard.getByRole("button", { name: /^更多释义（\d+）$/ });
  await more.click();
  await dictionaryCard.getByRole("button", { name: "收起释义" }).waitFor();
  await screenshot(page, "panel-dictionary-light", calls);
});

// Selections arrive from the desktop's hot key; the development host delivers the same event.
test("a delivered selection cancels a loading run and translates the new text once detected", async (t) => {
  if (!session.gateway) return t.skip("needs the fake gateway (QUILO_FAKE_GATEWAY)");
  if (!(await requireCommands(t, session.devserver, ["translate", "cancel", "detect_language"]))) return;
  // A submission answers slowly, so the first run is still loading when the
  // selection comes. The usual answer, only late: under load the first run may
  // be cancelled before it submits, and then the new text's submission is the slow one.
  await session.gateway.script({ method: "POST", path: "/translations", delayMs: 3000 });
  const { page, calls } = await openPanel();
  await input(page).fill("Good morning, how are you today?");
  await input(page).press("Enter");
  await cardIn(page, "official", "loading").waitFor();
  const first = translateCalls(calls)[0].args.id;

  await session.devserver.emit("selection", { Ok: { text: "The weather is lovely this afternoon." } }, "all");
  await eventually(() => input(page).inputValue(), "The weather is lovely this afternoon.", "the selection fills the input");
  await cardIn(page, "official", "completed").waitFor();
  assert.equal(await output(page, "official").innerText(), "zh-Hans:The weather is lovely this afternoon.");
  assert.ok(calls.some((call) => call.command === "cancel" && call.args.id === first), "the loading run was cancelled");
  // The new text was translated once, after its language was known.
  const later = translateCalls(calls).slice(1);
  assert.equal(later.length, 1);
  assert.equal(later[0].args.source, "en");
});
