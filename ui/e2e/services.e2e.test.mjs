// SPDX-License-Identifier: MIT
// The services page of the preferences window in Chromium against a real
// quilo-devserver, with the fake official gateway and a fake model provider
// as real processes: the service list and its switches, the personal
// provider form, and what the panel makes of the services switched on.
import { test } from "node:test";
import assert from "node:assert/strict";
import { fileURLToPath } from "node:url";
import {
  eventually,
  holdNextCall,
  openProgramPage,
  pageSession,
  PREFERENCES_VIEWPORT,
  screenshotsInBothSchemes,
} from "./harness.mjs";

// English enough for the panel to detect its language, and different each time it translates.
const SENTENCES = ["Good morning, how are you today?", "Where is the nearest train station?", "The library opens at nine."];
const COMPANION = fileURLToPath(new URL("./companion-stand-in.mjs", import.meta.url));

const session = pageSession({ viewport: PREFERENCES_VIEWPORT, startEachTest: false });

/** A program that trusts the provider's certificate; with the system-translation stand-in when `apple`. */
async function start(t, { apple = false } = {}) {
  await session.start({ provider: "openai-chat-completions", extraArgs: apple ? ["--companion", COMPANION] : [] });
  if (session.gateway && session.provider) return true;
  t.skip("needs QUILO_FAKE_GATEWAY and QUILO_FAKE_PROVIDER");
  return false;
}

/** Opens the preferences window on the services page, once the personal profiles are listed. */
async function openServicesPage() {
  const opened = await openProgramPage(session, "?preferences=services", "services-page");
  await entry(opened.page, "personal").waitFor();
  return opened;
}

const entry = (page, service) => page.locator(`[data-testid="service-entry"][data-service="${service}"]`);
const entryIds = (page) => page.getByTestId("service-entry").evaluateAll((all) => all.map((one) => one.dataset.service));
const openEntries = (page) =>
  page.locator('[data-testid="service-entry"][data-open="true"]').evaluateAll((all) => all.map((one) => one.dataset.service));
const rowOf = (page, service) => entry(page, service).locator("button[aria-expanded]");
const switchOf = (page, name) => page.getByRole("switch", { name: `启用 ${name}`, exact: true });
const status = (page) => page.getByTestId("status-line");
const textOf = (locator) => locator.innerText().catch(() => null);
const activeServices = async () => (await session.devserver.invoke("ui_options")).services;

/** Fills the new-provider form from the DeepSeek template, pointed at the fake provider, and adds it. */
async function addDeepSeek(page) {
  await page.getByRole("button", { name: "新增供应商" }).click();
  const form = page.getByTestId("new-provider");
  await form.getByLabel("供应商模板").selectOption({ label: "DeepSeek" });
  assert.equal(await form.getByLabel("供应商名称").inputValue(), "DeepSeek");
  assert.equal(await form.getByLabel("接口地址").inputValue(), "https://api.deepseek.com/chat/completions");
  await form.getByLabel("接口地址").fill(session.provider.endpoint);
  assert.equal(await form.getByLabel("供应商模板").inputValue(), "", "an edited address is no template's");
  await form.getByLabel("模型").fill("deepseek-chat");
  await form.getByLabel("API Key").fill(session.provider.key);
  const saved = page.waitForResponse((response) => new URL(response.url()).pathname === "/invoke/save_personal_profile");
  await form.getByRole("button", { name: "添加供应商" }).click();
  const profile = await (await saved).json();
  await form.waitFor({ state: "detached" });
  return profile;
}

test("lists the services, one open at a time; the official entry leads to the account", async (t) => {
  if (!(await start(t, { apple: true }))) return;
  const opened = await openServicesPage();
  const { page, problems } = opened;
  assert.deepEqual(await entryIds(page), ["official", "apple", "personal"]);
  assert.match(await textOf(rowOf(page, "official")), /OpenAI · 官方通道\s*内置/);
  assert.equal(await switchOf(page, "OpenAI · 官方通道").getAttribute("aria-checked"), "true");
  assert.equal(await switchOf(page, "本机翻译").getAttribute("aria-checked"), "false");
  assert.equal(await page.getByTestId("apple-note").count(), 0);
  await screenshotsInBothSchemes(page, "services-list", PREFERENCES_VIEWPORT);

  await rowOf(page, "official").click();
  assert.deepEqual(await openEntries(page), ["official"]);
  await rowOf(page, "personal").click();
  assert.deepEqual(await openEntries(page), ["personal"]);
  assert.equal(await entry(page, "personal").getByLabel("API Key").getAttribute("placeholder"), "留空沿用此地址的凭据");
  await screenshotsInBothSchemes(page, "services-profile-open", PREFERENCES_VIEWPORT);
  await rowOf(page, "personal").click();
  assert.deepEqual(await openEntries(page), []);

  await rowOf(page, "official").click();
  await entry(page, "official").getByRole("button", { name: "账户与额度" }).click();
  await page.getByTestId("account-page").waitFor();
  assert.deepEqual(problems, []);
});

test("without on-device translation a note saying which packages it needs stands in its entry's place", async (t) => {
  if (!(await start(t))) return;
  const opened = await openServicesPage();
  const { page, problems } = opened;
  assert.deepEqual(await entryIds(page), ["official", "personal"]);
  assert.equal(
    await textOf(page.getByTestId("apple-note")),
    "本机翻译需要 Apertium 和它的语言包：apertium-eng-spa（英语—西班牙语）、apertium-fr-es（法语—西班牙语）、" +
      "apertium-spa-ita（西班牙语—意大利语）、apertium-es-pt（西班牙语—葡萄牙语）。可继续使用官方或个人服务。",
  );
  await screenshotsInBothSchemes(page, "services-on-device-missing", PREFERENCES_VIEWPORT);
  assert.deepEqual(problems, []);
});

test("a DeepSeek provider with its key tests, switches on, and joins the panel's cards in switch order", async (t) => {
  if (!(await start(t))) return;
  const opened = await openServicesPage();
  const { page, problems, calls } = opened;
  await page.getByRole("button", { name: "新增供应商" }).click();
  assert.ok(await page.getByRole("button", { name: "新增供应商" }).isDisabled(), "one new provider at a time");
  const form = page.getByTestId("new-provider");
  assert.equal(await form.getByLabel("API Key").getAttribute("placeholder"), "保存到密钥环");
  assert.equal(await form.getByLabel("接口地址").getAttribute("placeholder"), "https://api.example.com/v1/chat/completions");
  await screenshotsInBothSchemes(page, "services-new-provider", PREFERENCES_VIEWPORT);
  await form.getByRole("button", { name: "取消" }).click();
  await form.waitFor({ state: "detached" });

  const profile = await addDeepSeek(page);
  assert.match(profile.id, /^personal:[0-9a-f-]{36}$/);
  assert.deepEqual(
    { ...calls.find((call) => call.command === "save_personal_profile").args, profile: undefined },
    { profile: undefined, baseUrl: false, key: session.provider.key },
  );
  assert.deepEqual(await entryIds(page), ["official", "personal", profile.id]);
  assert.deepEqual(await openEntries(page), [profile.id], "the new provider's entry opens");
  const mine = entry(page, profile.id);
  assert.equal(await mine.getByLabel("API Key").inputValue(), "", "the key is never shown again");

  await mine.getByRole("button", { name: "测试连接（可能计费）" }).click();
  await eventually(() => textOf(status(page)), "连接成功");

  // While the list is being saved no switch takes another change.
  const { sent } = await holdNextCall(page, "set_ui_option");
  await switchOf(page, "DeepSeek").click();
  const saving = await sent;
  for (const name of ["OpenAI · 官方通道", "使用自己的 API", "DeepSeek"]) assert.ok(await switchOf(page, name).isDisabled(), name);
  await saving.continue();
  await eventually(activeServices, ["official", profile.id]);
  await eventually(() => switchOf(page, "DeepSeek").getAttribute("aria-checked"), "true");

  // The panel shows one card per active service, in the list's order.
  const panel = await session.context.newPage();
  await panel.setViewportSize({ width: 440, height: 460 });
  await panel.goto(`${session.devserver.origin}index.html#token=${session.devserver.token}`);
  await panel.waitForSelector('[data-testid="panel-root"][data-loaded="true"]');
  const source = panel.getByRole("textbox", { name: "原文", exact: true });
  let asked = 0;
  const cards = async () => {
    const text = SENTENCES[asked++ % SENTENCES.length];
    await source.fill(text);
    await source.press("Enter");
    // The provider's card shows its translation of this very text. A service
    // list the panel takes in after the press clears its cards, as it should;
    // the press then counts as not answered, and eventually() presses again.
    const shown = await panel
      .locator(`[data-testid="result-card"][data-service="${profile.id}"]`)
      .getByText(text)
      .waitFor({ timeout: 10_000 })
      .then(
        () => true,
        () => false,
      );
    if (!shown) return null;
    return panel.getByTestId("result-card").evaluateAll((all) => all.map((card) => card.dataset.service));
  };
  assert.deepEqual(await cards(), ["official", profile.id]);
  assert.match(await textOf(panel.locator(`[data-testid="result-card"][data-service="${profile.id}"]`)), /DeepSeek/);

  // Off and on again puts the official service behind the provider.
  await switchOf(page, "OpenAI · 官方通道").click();
  await eventually(activeServices, [profile.id]);
  await switchOf(page, "OpenAI · 官方通道").click();
  await eventually(activeServices, [profile.id, "official"]);
  await eventually(cards, [profile.id, "official"]);

  await mine.getByRole("button", { name: "移除 Key" }).click();
  await eventually(() => textOf(status(page)), "密钥环凭据已移除");
  await mine.getByRole("button", { name: "测试连接（可能计费）" }).click();
  await eventually(() => textOf(status(page)), "请在服务设置中保存这个地址的 API Key，再重试。");
  assert.deepEqual(problems, []);
});

test("a base address is completed by the program, and templates set the address format", async (t) => {
  if (!(await start(t))) return;
  const opened = await openServicesPage();
  const { page, problems } = opened;
  await page.getByRole("button", { name: "新增供应商" }).click();
  const form = page.getByTestId("new-provider");

  await form.getByLabel("供应商模板").selectOption({ label: "智谱 BigModel" });
  assert.equal(await form.getByLabel("地址格式").inputValue(), "base");
  assert.equal(await form.getByLabel("API 基础地址").inputValue(), "https://open.bigmodel.cn/api/paas/v4");
  await form.getByLabel("接口协议").selectOption({ label: "Gemini GenerateContent" });
  assert.equal(await form.getByLabel("地址格式").count(), 0, "only chat completions has address formats");
  assert.equal(await form.getByLabel("API 基础地址").count(), 1, "Gemini takes a base address");
  await form.getByLabel("接口协议").selectOption({ label: "Chat Completions" });
  assert.equal(await form.getByLabel("地址格式").inputValue(), "full", "a protocol change starts from the full address");

  await form.getByLabel("供应商名称").fill("本地网关");
  await form.getByLabel("地址格式").selectOption({ label: "基础地址（Base URL）" });
  await form.getByLabel("API 基础地址").fill("https://api.example.com/v1/");
  await form.getByLabel("模型").fill("qwen-mt");
  const saved = page.waitForResponse((response) => new URL(response.url()).pathname === "/invoke/save_personal_profile");
  await form.getByRole("button", { name: "添加供应商" }).click();
  const { id } = await (await saved).json();

  const stored = (await session.devserver.invoke("list_personal_profiles")).find((profile) => profile.id === id);
  assert.deepEqual(stored, {
    id,
    name: "本地网关",
    endpoint: "https://api.example.com/v1/chat/completions",
    protocol: "openai-chat-completions",
    model: "qwen-mt",
  });
  // The form shows what was stored, as a full address now.
  const mine = entry(page, id);
  assert.equal(await mine.getByLabel("地址格式").inputValue(), "full");
  assert.equal(await mine.getByLabel("接口地址").inputValue(), "https://api.example.com/v1/chat/completions");
  assert.deepEqual(problems, []);
});

test("test and key removal wait until an edited connection is saved; a new name does not", async (t) => {
  if (!(await start(t))) return;
  const opened = await openServicesPage();
  const { page, problems, calls } = opened;
  const profile = await addDeepSeek(page);
  const mine = entry(page, profile.id);
  const tests = () => calls.filter((call) => call.command === "test_personal_profile").length;

  await mine.getByLabel("接口地址").fill(`${session.provider.endpoint}/`);
  await mine.getByRole("button", { name: "测试连接（可能计费）" }).click();
  await eventually(() => textOf(status(page)), "请先保存连接配置。");
  await mine.getByRole("button", { name: "移除 Key" }).click();
  assert.equal(await textOf(status(page)), "请先保存连接配置。");
  assert.equal(tests(), 0);
  assert.ok(!calls.some((call) => call.command === "delete_personal_key"));

  await mine.getByLabel("接口地址").fill(session.provider.endpoint);
  await mine.getByLabel("API Key").fill("sk-typed");
  await mine.getByRole("button", { name: "测试连接（可能计费）" }).click();
  assert.equal(await textOf(status(page)), "请先保存连接配置。", "a typed key is not the stored one");
  await mine.getByLabel("API Key").fill("");

  await mine.getByLabel("供应商名称").fill("深度求索");
  await mine.getByRole("button", { name: "测试连接（可能计费）" }).click();
  await eventually(() => textOf(status(page)), "连接成功");
  assert.deepEqual(calls.findLast((call) => call.command === "test_personal_profile").args, { profileId: profile.id });

  await mine.getByRole("button", { name: "保存配置" }).click();
  await eventually(() => textOf(rowOf(page, profile.id)), "深度求索");
  assert.deepEqual(problems, []);
});
