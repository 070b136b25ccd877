// SPDX-License-Identifier: MIT
// Figures of the web page: the size of its script and stylesheet (gzip), the
// time from Enter to the "loading" cards on screen (Chromium against the
// development host and the fake gateway), and the time from the start of
// the page's load to a ready panel in the application's own web view
// (through quilo-probe; needs a display, which scripts/bench provides).
// Usage: node bench/page_bench.mjs <build dir> [runs] [quilo-probe]
// (quilo-probe: by default the one of the build dir)
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { gzipSync } from "node:zlib";

const require = createRequire(new URL("../ui/package.json", import.meta.url));
const { chromium } = require("playwright-core");

const [build, runsArg, probeArg] = process.argv.slice(2);
const runs = Number(runsArg ?? 30);
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const round = (ms) => +ms.toFixed(1);

async function firstLine(child) {
  return JSON.parse(await new Promise((resolve) => createInterface({ input: child.stdout }).once("line", resolve)));
}

// 1. What the page costs to carry and to load: every script and stylesheet
// (the entry's, and each view's, which a window loads when it shows that view).
const sizes = {};
const assets = readdirSync(join(build, "ui-dist", "assets")).filter((file) => /\.(js|css)$/.test(file));
for (const file of ["index.html", ...assets.sort().map((asset) => `assets/${asset}`)]) {
  const bytes = readFileSync(join(build, "ui-dist", file));
  sizes[file] = { bytes: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
}
console.log(JSON.stringify({ page_sizes: sizes }));

// 2. Enter → loading cards painted, two services (official and the on-device one, through a stand-in companion).
{
  const gateway = spawn(join(build, "tests/support/quilo-fake-gateway"), [], { stdio: ["pipe", "pipe", "inherit"] });
  const { baseUrl, caFile } = await firstLine(gateway);
  const dataDir = mkdtempSync(join(tmpdir(), "quilo-bench-"));
  const companion = new URL("../ui/e2e/companion-stand-in.mjs", import.meta.url).pathname;
  const devserver = spawn(
    join(build, "src/devserver/quilo-devserver"),
    ["--data-dir", dataDir, "--gateway", baseUrl, "--ca-file", caFile, "--companion", companion],
    { stdio: ["ignore", "pipe", "inherit"] },
  );
  const { url, token } = await firstLine(devserver);
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
  try {
    await fetch(`${url}invoke/set_ui_option`, {
      method: "POST",
      headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
      body: JSON.stringify({ name: "services", value: ["official", "apple"] }),
    });
    const page = await browser.newPage({ viewport: { width: 440, height: 460 } });
    await page.goto(`${url}index.html#token=${token}`);
    await page.waitForSelector('[data-testid="panel-root"][data-loaded="true"]');
    const input = page.getByRole("textbox", { name: "原文", exact: true });
    const times = [];
    for (let i = 0; i < runs + 3; i++) {
      // A new text each time (the detection of the last one would be reused otherwise).
      await input.fill(`Good morning number ${i}, how are you today?`);
      await page.waitForSelector('[data-testid="panel-root"][data-source="en"]');
      const ms = await page.evaluate(
        () =>
          new Promise((resolve) => {
            const field = document.querySelector("textarea");
            const observer = new MutationObserver(() => {
              if (document.querySelectorAll('[data-testid="result-card"][data-state="loading"]').length < 2) return;
              observer.disconnect();
              // The frame that shows them, then the task after its paint.
              requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start)));
            });
            observer.observe(document.body, { subtree: true, childList: true, attributes: true });
            const start = performance.now();
            field.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true }));
          }),
      );
      if (i >= 3) times.push(ms); // the first few warm the page up
      await page.waitForSelector('[data-testid="result-card"][data-state="completed"] >> nth=1');
    }
    console.log(JSON.stringify({ enter_to_loading_cards_ms: { median: round(median(times)), max: round(Math.max(...times)), runs } }));
  } finally {
    await browser.close();
    devserver.kill();
    gateway.stdin.end();
    rmSync(dataDir, { recursive: true, force: true });
  }
}

// 3. Page load → ready panel in the application's web view (WebKitGTK).
const probe = probeArg ?? join(build, "native/quilo-probe");
if (!existsSync(probe) || !process.env.DISPLAY) {
  console.log(JSON.stringify({ web_view_ready_ms: null, why: "needs quilo-probe (an application build) and a display" }));
} else {
  // Reports, relative to the start of the page's load: the first paint, and
  // the moment the panel has read its preferences and options and takes input.
  const script = `
    if (!location.search.includes("preferences")) {
      const report = (value) => window.webkit.messageHandlers.quiloProbe.postMessage(JSON.stringify(value));
      const check = () => {
        if (!document.querySelector('[data-testid="panel-root"][data-loaded="true"]')) return false;
        const paint = performance.getEntriesByName("first-contentful-paint")[0] ?? performance.getEntriesByName("first-paint")[0];
        report({ ready_ms: performance.now(), first_paint_ms: paint ? paint.startTime : null });
        return true;
      };
      document.addEventListener("DOMContentLoaded", () => {
        if (check()) return;
        const observer = new MutationObserver(() => check() && observer.disconnect());
        observer.observe(document.documentElement, { subtree: true, attributes: true, childList: true });
      });
    }`;
  const ready = [];
  const paints = [];
  for (let i = 0; i < Math.min(runs, 10); i++) {
    const home = mkdtempSync(join(tmpdir(), "quilo-bench-"));
    const scriptFile = join(home, "probe.js");
    writeFileSync(scriptFile, script);
    const env = { ...process.env, HOME: home, XDG_DATA_HOME: join(home, "data"), XDG_CONFIG_HOME: join(home, "config"), XDG_CACHE_HOME: join(home, "cache") };
    const program = spawn(probe, ["--script", scriptFile], { env, stdio: ["ignore", "pipe", "ignore"], detached: true });
    try {
      const report = await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error("the program went quiet")), 60_000);
        createInterface({ input: program.stdout }).on("line", (line) => {
          const [window, text] = line.split("\t");
          if (window !== "main" || !text.includes("ready_ms")) return;
          clearTimeout(timer);
          resolve(JSON.parse(text));
        });
      });
      ready.push(report.ready_ms);
      if (report.first_paint_ms !== null) paints.push(report.first_paint_ms);
    } finally {
      try { process.kill(-program.pid, "SIGKILL"); } catch { /* already gone */ }
      rmSync(home, { recursive: true, force: true });
    }
  }
  console.log(JSON.stringify({
    web_view_ready_ms: { median: round(median(ready)), runs: ready.map(round) },
    web_view_first_paint_ms: paints.length ? round(median(paints)) : null,
  }));
}
