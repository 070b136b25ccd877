// SPDX-License-Identifier: MIT
// The favourites and history pages of the preferences window in Chromium
// against a real quilo-devserver: the library is filled through the
// program's own commands, as the panel would fill it, and each test gets a
// program of its own.
import { test } from "node:test";
import assert from "node:assert/strict";
import {
  eventually,
  pageSession,
  PREFERENCES_VIEWPORT,
  screenshot,
  watchProblems,
} from "./harness.mjs";


const rows = (view) => view.getByTestId("library-entry");
const count = (view) => view.getByTestId("library-count").innerText();

const session = pageSession({ viewport: PREFERENCES_VIEWPORT });

/** Keeps the history switched on and records the pairs, oldest first (the library lists the newest first). */
async function recordHistory(pairs, owner = "local") {
  await session.devserver.invoke("set_ui_option", { name: "remember", value: true, expectedOwner: owner });
  for (const [source, result] of pairs) {
    await session.devserver.invoke("library", { action: "recent", source, result, expectedOwner: owner });
  }
}

const sentences = (prefix) => Array.from({ length: 45 }, (_, i) => [`${prefix} ${i}`, `句子 ${i}`]);

async function addFavorites(pairs) {
  for (const [source, result] of pairs) {
    await session.devserver.invoke("library", { action: "favorite", source, result, expectedOwner: "local" });
  }
}

/** Opens the preferences window on `tab` and resolves once its library view has read the library. */
async function openLibrary(tab, colorScheme = "light") {
  const page = await session.context.newPage();
  await page.emulateMedia({ colorScheme });
  const problems = watchProblems(page);
  await page.goto(`${session.devserver.origin}index.html?preferences=${tab}#token=${session.devserver.token}`);
  const view = page.getByTestId("library-view");
  await view.waitFor();
  await eventually(async () => (await count(view)) !== "正在读取…", true, "the first read");
  return { page, view, problems };
}

test("the history shows 45 entries a page at a time as the list is scrolled to its end", async () => {
  await recordHistory(sentences("sentence"));
  const { view, problems } = await openLibrary("recent");
  assert.equal(await count(view), "45 项");
  assert.equal(await rows(view).count(), 20);
  assert.equal(await rows(view).first().innerText(), "sentence 44", "newest first");

  const scrollToEnd = () => view.getByTestId("library-list").evaluate((list) => list.scrollTo({ top: list.scrollHeight }));
  await scrollToEnd();
  await eventually(() => rows(view).count(), 40, "a second page");
  await scrollToEnd();
  await eventually(() => rows(view).count(), 45, "the last entries");
  assert.equal(await view.getByRole("button", { name: "加载更多" }).count(), 0);
  assert.deepEqual(problems, []);
});

test("signing in and out shows each owner's history from its first page and its top", async (t) => {
  if (!session.gateway) return t.skip("needs QUILO_FAKE_GATEWAY");
  await recordHistory(sentences("guest sentence"));
  const { view } = await openLibrary("recent");
  const list = view.getByTestId("library-list");
  const toEnd = () => list.evaluate((element) => element.scrollTo({ top: element.scrollHeight }));
  await toEnd();
  await eventually(() => rows(view).count(), 40, "a second page");

  const { challengeId } = await session.devserver.invoke("request_code", { email: "reader@example.com" });
  await session.devserver.invoke("verify_code", { challengeId, code: session.gateway.code });
  await view.getByText("暂无历史记录").waitFor();
  const { owner } = await session.devserver.invoke("ui_options");
  await recordHistory(sentences("account sentence"), owner);
  await eventually(() => count(view), "45 项", "the account's history");
  await toEnd();
  await eventually(() => rows(view).count(), 40, "the account's second page");

  await session.devserver.invoke("logout");
  await eventually(() => rows(view).first().innerText(), "guest sentence 44", "the guest's history again");
  assert.equal(await rows(view).count(), 20);
  assert.equal(await list.evaluate((element) => element.scrollTop), 0);
});

test('"library" opens the favourites; an opened entry shows both texts with their languages', async () => {
  await addFavorites([
    ["bank", "河岸"],
    ["bank", "银行"],
    ["Good morning, everyone. The weather is lovely today.", "大家早上好，今天天气很好。"],
  ]);
  await recordHistory([["only in the history", "只在历史记录里"]]);
  const { view, problems } = await openLibrary("library");
  assert.equal(await view.getByRole("heading", { level: 2 }).innerText(), "收藏记录");
  assert.equal(await count(view), "3 项");
  assert.deepEqual(await rows(view).allInnerTexts(), ["Good morning, everyone. The weather is lovely today.", "bank", "bank"]);

  const first = rows(view).first().getByRole("button", { expanded: false });
  await first.click();
  const detail = view.getByRole("region", { name: "翻译详情" });
  await detail.waitFor();
  const sections = detail.getByTestId("library-text");
  assert.deepEqual(await sections.getByRole("heading").allInnerTexts(), ["原文", "译文"]);
  await eventually(() => sections.getByTestId("library-text-language").allInnerTexts(), ["英语", "简体中文"], "both languages");
  assert.match(await sections.nth(0).innerText(), /Good morning, everyone\. The weather is lovely today\./);
  assert.match(await sections.nth(1).innerText(), /大家早上好，今天天气很好。/);
  assert.equal(await view.getByRole("button", { name: "删除收藏" }).count(), 1);

  // Opening the other "bank" closes this one: one entry is open at a time.
  await rows(view).nth(2).getByRole("button", { expanded: false }).click();
  await eventually(() => view.locator('[data-expanded="true"]').count(), 1, "one open entry");
  // The oldest favourite comes last: the "bank" that means a river's bank.
  assert.match(await view.getByRole("region", { name: "翻译详情" }).innerText(), /河岸/);
  await eventually(() => view.getByRole("region", { name: "翻译详情", includeHidden: true }).count(), 1, "the closed panel gone");

  // Without motion no closing slide runs to its end, yet a closed panel still leaves.
  await view.page().emulateMedia({ reducedMotion: "reduce" });
  await rows(view).nth(2).getByRole("button", { expanded: true }).click();
  await eventually(() => view.getByRole("region", { name: "翻译详情", includeHidden: true }).count(), 0, "no panel left");

  await rows(view).nth(1).getByRole("button", { expanded: false }).click();
  await view.getByRole("button", { name: "删除收藏" }).click();
  await eventually(() => count(view), "2 项", "one favourite fewer");
  const favorites = await session.devserver.invoke("library", { action: "list" });
  assert.deepEqual(
    favorites.filter((entry) => entry.kind === "favorite").map((entry) => entry.result),
    ["大家早上好，今天天气很好。", "河岸"],
  );
  assert.equal(await view.getByRole("region", { name: "翻译详情", includeHidden: true }).count(), 0);
  assert.deepEqual(problems, []);
});

test("deleting the only favourite through the selection leaves selection mode", async () => {
  await addFavorites([["Thank you", "谢谢"]]);
  const { view } = await openLibrary("favorite");
  await view.getByRole("button", { name: "批量选择" }).click();
  const bar = view.getByRole("group", { name: "收藏批量操作" });
  const deleteSelected = bar.getByRole("button", { name: "删除所选" });
  assert.equal(await deleteSelected.isDisabled(), true);

  await rows(view).getByRole("checkbox").click();
  assert.match(await bar.innerText(), /已选 1 项/);
  assert.equal(await bar.getByRole("checkbox", { name: "全选收藏" }).isChecked(), true);
  await deleteSelected.click();

  await view.getByText("暂无收藏").waitFor();
  assert.equal(await bar.count(), 0);
  assert.equal(await view.getByRole("button", { name: "批量选择" }).count(), 0);
  assert.deepEqual(await session.devserver.invoke("library", { action: "list" }), []);
});

test("the history menu clears the history and switches keeping it off", async () => {
  await recordHistory([
    ["one", "一"],
    ["two", "二"],
  ]);
  const { view } = await openLibrary("recent");
  const menuButton = view.getByRole("button", { name: "历史选项" });
  await menuButton.click();
  const remember = view.getByRole("switch", { name: "保存最近 100 条翻译" });
  await eventually(() => remember.getAttribute("aria-checked"), "true", "the stored option");
  await view.getByRole("button", { name: "清除历史" }).click();
  await view.getByText("暂无历史记录").waitFor();
  assert.equal(await count(view), "0 项");

  await menuButton.click();
  assert.equal(await view.getByRole("button", { name: "清除历史" }).count(), 0, "nothing left to clear");
  await remember.click();
  await eventually(async () => (await session.devserver.invoke("ui_options")).remember, false, "the option stored off");
  await view.page().keyboard.press("Escape");
  assert.equal(await remember.count(), 0);
});

const pictures = { skip: !process.env.QUILO_SCREENSHOT_DIR && "takes pictures only into QUILO_SCREENSHOT_DIR" };

test("pictures of both pages in both schemes", pictures, async () => {
  await addFavorites([
    ["bank", "河岸"],
    ["bank", "银行"],
    ["ありがとうございます", "非常感谢"],
    ["Où est la gare ?", "火车站在哪里？"],
    ["The quick brown fox jumps over the lazy dog.", "敏捷的棕色狐狸跳过了懒狗。"],
  ]);
  await recordHistory(Array.from({ length: 25 }, (_, i) => [`History sentence number ${i}`, `第 ${i} 条历史句子`]));
  for (const scheme of ["light", "dark"]) {
    const { page, view } = await openLibrary("favorite", scheme);
    await screenshot(page, `library-favorites-${scheme}`, [], PREFERENCES_VIEWPORT);
    await rows(view).first().getByRole("button", { expanded: false }).click();
    const sections = view.getByRole("region", { name: "翻译详情" }).getByTestId("library-text");
    await eventually(() => sections.getByTestId("library-text-language").count(), 2, "both languages");
    await screenshot(page, `library-favorites-expanded-${scheme}`, [], PREFERENCES_VIEWPORT);
    await view.getByRole("button", { name: "批量选择" }).click();
    await rows(view).nth(1).getByRole("checkbox").click();
    await rows(view).nth(3).getByRole("checkbox").click();
    await screenshot(page, `library-favorites-selecting-${scheme}`, [], PREFERENCES_VIEWPORT);
    await page.close();

    const history = await openLibrary("recent", scheme);
    await history.view.getByRole("button", { name: "历史选项" }).click();
    await screenshot(history.page, `library-history-menu-${scheme}`, [], PREFERENCES_VIEWPORT);
    await history.page.close();
  }
});
