// SPDX-License-Identifier: MIT
// The preferences window (a placeholder until its own view) in Chromium
// against a real quilo-devserver: it draws at once, shows the stored record,
// and shows a refused token beside the fallback record.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { eventually, launchBrowser, makeWorkDir, newContext, removeWorkDir, screenshot, startDevserver } from "./harness.mjs";

const DEFAULTS = {
  shortcut: "Alt+Shift+KeyT",
  firstLanguage: "zh-Hans",
  secondLanguage: "ja",
  frequentLanguages: ["zh-Hans", "ja", "en"],
  targetMode: "last_manual",
  lastManualTarget: "zh-Hans",
};

const FIELDS = {
  shortcut: "pref-shortcut",
  firstLanguage: "pref-first-language",
  secondLanguage: "pref-second-language",
  frequentLanguages: "pref-frequent-languages",
  targetMode: "pref-target-mode",
  lastManualTarget: "pref-last-manual-target",
};

let workDir;
let devserver;
let browser;
let context;

/** The raw values the summary shows, keyed like the Preferences record. */
async function shownPreferences(page) {
  await page.waitForSelector('[data-testid="preferences-summary"][data-loaded="true"]');
  const shown = {};
  for (const [key, testId] of Object.entries(FIELDS)) {
    shown[key] = await page.getByTestId(testId).getAttribute("data-value");
  }
  return shown;
}

/** The record as the summary exposes it: lists joined by commas, null as "". */
function asShown(preferences) {
  return Object.fromEntries(
    Object.entries(preferences).map(([key, value]) => [key, Array.isArray(value) ? value.join(",") : (value ?? "")]),
  );
}

before(async () => {
  workDir = await makeWorkDir();
  devserver = await startDevserver(workDir);
  browser = await launchBrowser();
  context = await newContext(browser);
});

after(async () => {
  await browser?.close();
  await devserver?.stop();
  await removeWorkDir(workDir);
});

test("the preferences window draws at once, then shows the record the program holds", async () => {
  const page = await context.newPage();
  // Hold the first read back: the window must not wait for it to draw.
  let releaseRead;
  const readHeld = new Promise((resolve) => {
    page.route(
      "**/invoke/get_preferences",
      (route) => {
        releaseRead = () => route.continue();
        resolve();
      },
      { times: 1 },
    );
  });
  await page.goto(`${devserver.origin}index.html?preferences=general#token=${devserver.token}`);
  await page.getByTestId("preferences-root").waitFor();
  await readHeld;
  assert.equal(await page.getByTestId("preferences-summary").getAttribute("data-loaded"), "false");
  assert.equal(await page.getByTestId("panel-root").count(), 0);
  assert.equal(new URL(page.url()).hash, "", "the token stays out of the visible address");
  releaseRead();
  assert.deepEqual(await shownPreferences(page), asShown(DEFAULTS));

  // A reload has no token in its address any more; the page must still get in.
  await page.reload();
  assert.deepEqual(await shownPreferences(page), asShown(DEFAULTS));
  assert.equal(await page.getByTestId("preferences-error").count(), 0);
  await page.emulateMedia({ colorScheme: "dark" });
  await screenshot(page, "preferences-dark");
  await page.close();
});

test("a wrong token shows the failure beside the fallback record", async () => {
  const page = await context.newPage();
  await page.goto(`${devserver.origin}index.html?preferences=general#token=not-the-token`);
  const error = page.getByTestId("preferences-error");
  await error.waitFor();
  assert.equal(await error.getAttribute("data-code"), "unauthorized");
  assert.equal(await page.getByTestId("pref-shortcut").getAttribute("data-value"), DEFAULTS.shortcut);
  await page.close();
});

test("the interface options change through the program", async () => {
  const page = await context.newPage();
  await page.goto(`${devserver.origin}index.html?preferences=general#token=${devserver.token}`);
  const appearance = page.getByLabel("外观");
  await page.waitForSelector("#appearance:not([disabled])");
  await appearance.selectOption("dark");
  const remember = page.getByRole("switch", { name: "保存翻译记录" });
  await remember.click();
  // The two writes travel on their own requests; either may land last.
  const stored = async () => {
    const options = await devserver.invoke("ui_options");
    return [options.appearance, options.remember];
  };
  await eventually(stored, ["dark", true], "both options stored");
  await devserver.invoke("set_ui_option", { name: "appearance", value: "system" });
  await page.close();
});
