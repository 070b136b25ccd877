// SPDX-License-Identifier: MIT
// The page in Debian's Chromium against a real quilo-devserver: both window
// roots show the stored preferences, and the panel follows a change made from
// outside. QUILO_DEVSERVER names the devserver binary; with
// QUILO_SCREENSHOT_DIR set, screenshots of both windows are written there.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdir, mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { chromium } from "playwright-core";

const DEFAULTS = {
  shortcut: "Alt+Shift+KeyT",
  firstLanguage: "zh-Hans",
  secondLanguage: "ja",
  frequentLanguages: ["zh-Hans", "ja", "en"],
  targetMode: "last_manual",
  lastManualTarget: "zh-Hans",
};

const CHANGED = {
  shortcut: "Alt+Shift+KeyY",
  firstLanguage: "en",
  secondLanguage: "fr",
  frequentLanguages: ["en", "fr"],
  targetMode: "automatic",
  lastManualTarget: null,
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
let origin;
let token;
let context;

/** Starts the devserver and resolves with the JSON line it prints once it listens. */
function startDevserver(binary, dataDir) {
  const child = spawn(binary, ["--data-dir", dataDir], { stdio: ["ignore", "pipe", "inherit"] });
  const ready = new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout });
    lines.once("line", (line) => resolve(JSON.parse(line)));
    child.once("error", reject);
    child.once("exit", (code, signal) => reject(new Error(`quilo-devserver exited early (${code ?? signal})`)));
  });
  return { child, ready };
}

/** Calls a command from outside the page, as another window of the program would. */
async function invoke(command, args = {}) {
  const response = await fetch(`${origin}invoke/${command}`, {
    method: "POST",
    headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
    body: JSON.stringify(args),
  });
  const text = await response.text();
  assert.equal(response.status, 200, `${command} answered ${response.status} ${text}`);
  return JSON.parse(text);
}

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
    Object.entries(preferences).map(([key, value]) => [
      key,
      Array.isArray(value) ? value.join(",") : (value ?? ""),
    ]),
  );
}

async function screenshot(page, name) {
  const dir = process.env.QUILO_SCREENSHOT_DIR;
  if (!dir) return;
  await mkdir(dir, { recursive: true });
  await page.screenshot({ path: join(dir, `${name}.png`), fullPage: true });
}

before(async () => {
  const binary = process.env.QUILO_DEVSERVER;
  assert.ok(binary, "QUILO_DEVSERVER must name the quilo-devserver binary");
  workDir = await mkdtemp(join(tmpdir(), "quilo-page-e2e-"));
  await mkdir(join(workDir, "data"));
  const started = startDevserver(binary, join(workDir, "data"));
  devserver = started.child;
  ({ url: origin, token } = await started.ready);

  context = await chromium.launchPersistentContext(join(workDir, "chromium"), {
    executablePath: "/usr/bin/chromium",
    headless: true,
    viewport: { width: 560, height: 520 },
    args: [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
});

after(async () => {
  await context?.close();
  devserver?.kill();
  if (workDir) await rm(workDir, { recursive: true, force: true });
});

test("the panel shows the stored preferences and follows settings-changed", async () => {
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  page.on("console", (message) => message.type() === "error" && problems.push(message.text()));
  const eventsOpen = page.waitForResponse((response) => new URL(response.url()).pathname === "/events");

  await page.goto(`${origin}index.html#token=${token}`);
  await page.getByTestId("panel-root").waitFor();
  assert.deepEqual(await shownPreferences(page), asShown(DEFAULTS));
  assert.equal(new URL(page.url()).hash, "", "the token stays out of the visible address");
  assert.match(await page.getByTestId("pref-first-language").innerText(), /简体中文/);
  await screenshot(page, "panel");

  // A reload has no token in its address any more; the page must still get in.
  await page.reload();
  assert.deepEqual(await shownPreferences(page), asShown(DEFAULTS));
  assert.equal(await page.getByTestId("preferences-error").count(), 0);

  // The stream is answered once the devserver has registered this window, so
  // from here on no event can slip past the page.
  await eventsOpen;
  assert.equal(await invoke("save_preferences", CHANGED), null);
  assert.equal(await invoke("settings_changed"), null);
  await page.waitForSelector(`[data-testid="pref-shortcut"][data-value="${CHANGED.shortcut}"]`);
  assert.deepEqual(await shownPreferences(page), asShown(CHANGED));
  assert.match(await page.getByTestId("pref-last-manual-target").innerText(), /无/);
  assert.deepEqual(problems, []);
  await page.close();
});

test("the preferences window draws at once, then shows the record the program holds", async () => {
  const page = await context.newPage();
  // Hold the first read back: the window must not wait for it to draw.
  let releaseRead;
  const readHeld = new Promise((resolve) => {
    page.route("**/invoke/get_preferences", (route) => {
      releaseRead = () => route.continue();
      resolve();
    }, { times: 1 });
  });
  await page.goto(`${origin}index.html?preferences=general#token=${token}`);
  await page.getByTestId("preferences-root").waitFor();
  await readHeld;
  assert.equal(await page.getByTestId("preferences-summary").getAttribute("data-loaded"), "false");
  assert.equal(await page.getByTestId("panel-root").count(), 0);
  releaseRead();
  assert.deepEqual(await shownPreferences(page), asShown(await invoke("get_preferences")));
  await page.emulateMedia({ colorScheme: "dark" });
  await screenshot(page, "preferences-dark");
  await page.close();
});

test("a wrong token shows the failure beside the fallback record", async () => {
  const page = await context.newPage();
  await page.goto(`${origin}index.html#token=not-the-token`);
  const error = page.getByTestId("preferences-error");
  await error.waitFor();
  assert.equal(await error.getAttribute("data-code"), "unauthorized");
  assert.equal(await page.getByTestId("pref-shortcut").getAttribute("data-value"), DEFAULTS.shortcut);
  await screenshot(page, "panel-error");
  await page.close();
});
