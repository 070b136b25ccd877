// SPDX-License-Identifier: MIT
// What the page's end-to-end tests share: the program's development host, the
// fake official gateway and the fake model providers as real processes on
// loopback, and Debian's Chromium driven by playwright-core.
//   QUILO_DEVSERVER       the quilo-devserver binary (required)
//   QUILO_FAKE_GATEWAY    the quilo-fake-gateway binary (tests that need the gateway skip without it)
//   QUILO_FAKE_PROVIDER   the quilo-fake-provider binary (likewise)
//   QUILO_RESOURCES       the resource folder of quilo-devserver's build, which it finds by itself; set
//                         once the offline dictionary is built there (tests that need it skip without)
//   QUILO_SCREENSHOT_DIR  where screenshots go; none are taken without it
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdir, mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { after, afterEach, before, beforeEach } from "node:test";
import { chromium } from "playwright-core";

/** Reads what a child prints, line by line: each call resolves with the next line; rejects once it has ended. */
function lineReader(child, name) {
  const waiting = [];
  const unread = [];
  let ended = null;
  createInterface({ input: child.stdout }).on("line", (line) => {
    if (waiting.length > 0) waiting.shift().resolve(line);
    else unread.push(line);
  });
  const end = (why) => {
    ended = new Error(`${name} ${why}`);
    for (const waiter of waiting.splice(0)) waiter.reject(ended);
  };
  child.once("error", (error) => end(error.message));
  child.once("exit", (code, signal) => end(`exited early (${code ?? signal})`));
  return () => {
    if (unread.length > 0) return Promise.resolve(unread.shift());
    if (ended) return Promise.reject(ended);
    return new Promise((resolve, reject) => waiting.push({ resolve, reject }));
  };
}

/**
 * A scripted fake (gateway or provider) as a process: its first line as JSON,
 * `script` resolving once the fake has queued the answer, and `stop`.
 */
async function startScriptedFake(binary, args, name) {
  const child = spawn(binary, args, { stdio: ["pipe", "pipe", "inherit"] });
  const nextLine = lineReader(child, name);
  const first = JSON.parse(await nextLine());
  const exited = new Promise((resolve) => child.once("exit", resolve));
  return {
    ...first,
    script: async (answer) => {
      child.stdin.write(`${JSON.stringify(answer)}\n`);
      assert.equal(await nextLine(), "scripted");
    },
    // Closing its input is how it is told to go.
    stop: async () => {
      child.stdin.end();
      await exited;
    },
  };
}

/**
 * The fake official gateway, or null when the tests were not given one.
 * `script` queues the answer of the next matching request and resolves once
 * it is queued, e.g. await script({ method: "GET", path: "/quota", body: { remaining: 0 } }).
 */
export async function startFakeGateway() {
  const binary = process.env.QUILO_FAKE_GATEWAY;
  return binary ? startScriptedFake(binary, [], "quilo-fake-gateway") : null;
}

/**
 * A fake model provider speaking `protocol`, or null when the tests were not
 * given one: { endpoint, caFile, key, script, stop }; `script` queues the
 * answer of the next request, e.g. script({ status: 401, body: {...} }).
 */
export async function startFakeProvider(protocol) {
  const binary = process.env.QUILO_FAKE_PROVIDER;
  return binary ? startScriptedFake(binary, [protocol], "quilo-fake-provider") : null;
}

/** A devserver with a data folder of its own, talking to `gateway` when given. */
export async function startDevserver(workDir, { gateway = null, extraArgs = [] } = {}) {
  const binary = process.env.QUILO_DEVSERVER;
  assert.ok(binary, "QUILO_DEVSERVER must name the quilo-devserver binary");
  const dataDir = await mkdtemp(join(workDir, "data-"));
  const args = ["--data-dir", dataDir, ...extraArgs];
  if (gateway) args.push("--gateway", gateway.baseUrl, "--ca-file", gateway.caFile);
  const child = spawn(binary, args, { stdio: ["ignore", "pipe", "inherit"] });
  const { url: origin, token } = JSON.parse(await lineReader(child, "quilo-devserver")());
  const exited = new Promise((resolve) => child.once("exit", resolve));

  /** Calls a command as another window of the program would: { status, value } or { status, error }. */
  const call = async (command, args = {}) => {
    const response = await fetch(`${origin}invoke/${command}`, {
      method: "POST",
      headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
      body: JSON.stringify(args),
    });
    const text = await response.text();
    const body = text === "" ? null : JSON.parse(text);
    return response.status === 200 ? { status: 200, value: body } : { status: response.status, error: body?.error };
  };

  return {
    origin,
    token,
    call,
    /** Calls a command that must succeed, and gives its result. */
    invoke: async (command, args = {}) => {
      const answer = await call(command, args);
      assert.equal(answer.status, 200, `${command} answered ${answer.status} ${answer.error}`);
      return answer.value;
    },
    /** Sends an event as a native part of the program would ("selection", "capture-shortcut", …). */
    emit: async (event, payload, window = "main") => {
      const response = await fetch(`${origin}emit/${event}?window=${window}`, {
        method: "POST",
        headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
        body: JSON.stringify(payload ?? null),
      });
      assert.equal(response.status, 200, `emitting ${event} answered ${response.status}`);
    },
    /**
     * Whether the program serves a command yet. Asked with an argument list
     * that is not an object, so a served command refuses it before it runs.
     */
    serves: async (command) => {
      const response = await fetch(`${origin}invoke/${command}`, {
        method: "POST",
        headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
        body: "[]",
      });
      await response.body?.cancel();
      return response.status !== 404;
    },
    stop: async () => {
      child.kill();
      await exited;
    },
  };
}

/**
 * Resolves once `read()` gives `expected` (compared as JSON), reading again
 * every 50 ms for about five seconds; then fails with `message`. For state the
 * page or the program reaches in its own time.
 */
export async function eventually(read, expected, message) {
  for (let tries = 0; tries < 100; tries++) {
    if (JSON.stringify(await read()) === JSON.stringify(expected)) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.deepEqual(await read(), expected, message);
}

/** Debian's Chromium, headless; each test opens a context of its own in it. */
export async function launchBrowser() {
  return chromium.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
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
}

/** The panel window's first size, and the preferences window's. */
export const PANEL_VIEWPORT = { width: 440, height: 460 };
export const PREFERENCES_VIEWPORT = { width: 800, height: 580 };

/** A fresh profile in a window's size (the panel's unless told): no storage, no permissions. */
export async function newContext(browser, viewport = PANEL_VIEWPORT) {
  return browser.newContext({ viewport });
}

export async function makeWorkDir() {
  return mkdtemp(join(tmpdir(), "quilo-page-e2e-"));
}

export async function removeWorkDir(workDir) {
  if (workDir) await rm(workDir, { recursive: true, force: true });
}

/**
 * The hooks a page test file shares: one Chromium for the file and, for each
 * test, a program of its own (a work folder, the fake gateway when the tests
 * were given one, quilo-devserver with `extraArgs`, and a browser context in
 * `viewport`). The returned session holds them while a test runs. With
 * `startEachTest` false each test starts its own with `session.start(...)`,
 * choosing more arguments or a fake provider whose certificate it trusts.
 */
export function pageSession({ viewport = PANEL_VIEWPORT, extraArgs = [], startEachTest = true } = {}) {
  const session = {
    browser: null,
    workDir: null,
    gateway: null,
    provider: null,
    devserver: null,
    context: null,
    async start({ provider = null, extraArgs: more = [] } = {}) {
      session.workDir = await makeWorkDir();
      session.gateway = await startFakeGateway();
      session.provider = provider ? await startFakeProvider(provider) : null;
      const trust = session.provider ? ["--ca-file", session.provider.caFile] : [];
      const args = [...extraArgs, ...more, ...trust];
      session.devserver = await startDevserver(session.workDir, { gateway: session.gateway, extraArgs: args });
      session.context = await newContext(session.browser, viewport);
    },
  };
  // Each step runs even when another failed, so no program outlives its
  // test; and as a test that skips itself can miss its afterEach, the next
  // test and the file's end stop whatever is left too.
  const stop = async () => {
    await Promise.allSettled([session.context?.close()]);
    await Promise.allSettled([session.devserver?.stop(), session.gateway?.stop(), session.provider?.stop()]);
    await removeWorkDir(session.workDir);
    Object.assign(session, { workDir: null, gateway: null, provider: null, devserver: null, context: null });
  };
  before(async () => {
    session.browser = await launchBrowser();
  });
  beforeEach(async () => {
    await stop();
    if (startEachTest) await session.start();
  });
  afterEach(stop);
  after(async () => {
    await stop();
    await session.browser?.close();
  });
  return session;
}

/**
 * Opens the page at `query` ("?preferences=account", …) with the program's
 * token in a new tab of the session's browser, and waits until the element
 * with test id `ready` is shown and the page listens to the program's
 * events. Gives the page, its problems and the commands it sends.
 */
export async function openProgramPage(session, query, ready) {
  const page = await session.context.newPage();
  const problems = watchProblems(page);
  const calls = recordInvokes(page);
  const eventsOpen = page.waitForResponse((response) => new URL(response.url()).pathname === "/events");
  await page.goto(`${session.devserver.origin}index.html${query}#token=${session.devserver.token}`);
  await page.getByTestId(ready).waitFor();
  await eventsOpen;
  return { page, problems, calls };
}

/** Collects the page's script errors and console errors other than failed loads (refused commands are expected). */
export function watchProblems(page) {
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error" && !message.text().startsWith("Failed to load resource")) problems.push(message.text());
  });
  return problems;
}

/**
 * Holds the page's next call of `command` on its way to the program. Resolves
 * once the route is in place, with `sent`: a promise of the held request
 * (`continue()` lets it through).
 */
export async function holdNextCall(page, command) {
  let arrived;
  const sent = new Promise((resolve) => (arrived = resolve));
  await page.route(`**/invoke/${command}`, (route) => arrived(route), { times: 1 });
  return { sent };
}

/** Every command the page sends, in order, with its arguments (none for a raw body). */
export function recordInvokes(page) {
  const calls = [];
  page.on("request", (request) => {
    const path = new URL(request.url()).pathname;
    if (!path.startsWith("/invoke/")) return;
    // A raw body (an edited image) is no argument list.
    const json = request.headers()["content-type"]?.startsWith("application/json");
    const body = json ? request.postData() : null;
    calls.push({ command: path.slice("/invoke/".length), args: body ? JSON.parse(body) : {} });
  });
  return calls;
}

/**
 * Skips the test (with the reason) unless the development host serves every
 * command named; resolves true when the test can go on.
 */
export async function requireCommands(t, devserver, commands) {
  const missing = [];
  for (const command of commands) if (!(await devserver.serves(command))) missing.push(command);
  if (missing.length === 0) return true;
  t.skip(`waits for quilo-devserver to serve ${missing.join(", ")}`);
  return false;
}

/**
 * Saves a screenshot when QUILO_SCREENSHOT_DIR is set. The viewport first
 * takes the height the panel last asked its window for, as the real panel
 * would, and afterwards the window's size again (`viewport`, the panel's
 * unless told).
 */
export async function screenshot(page, name, calls = [], viewport = PANEL_VIEWPORT) {
  const dir = process.env.QUILO_SCREENSHOT_DIR;
  if (!dir) return;
  await mkdir(dir, { recursive: true });
  // The panel glides to a new height in 210 ms; the picture waits for it to settle.
  await page.waitForTimeout(300);
  const height = calls.findLast((call) => call.command === "size_panel")?.args.height;
  if (height) await page.setViewportSize({ width: viewport.width, height });
  await page.screenshot({ path: join(dir, `${name}.png`) });
  await page.setViewportSize(viewport);
}

/** Screenshots of the page as it is in the light scheme, then the dark one, named `${name}-light` and `${name}-dark`. */
export async function screenshotsInBothSchemes(page, name, viewport = PANEL_VIEWPORT) {
  for (const scheme of ["light", "dark"]) {
    await page.emulateMedia({ colorScheme: scheme });
    await screenshot(page, `${name}-${scheme}`, [], viewport);
  }
  await page.emulateMedia({ colorScheme: "light" });
}
