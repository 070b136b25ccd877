// SPDX-License-Identifier: MIT
// Round trip of a plain command page → native → page through the development
// host: the page itself times 1,000 calls of get_preferences in Chromium.
// Usage: node bench/devserver_round_trip.mjs <path to quilo-devserver> [calls]
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";

const require = createRequire(new URL("../ui/package.json", import.meta.url));
const { chromium } = require("playwright-core");

const [devserver, callsArg] = process.argv.slice(2);
const calls = Number(callsArg ?? 1000);
const dataDir = mkdtempSync(join(tmpdir(), "quilo-bench-"));
const server = spawn(devserver, ["--data-dir", dataDir], { stdio: ["ignore", "pipe", "inherit"] });
const { url, token } = JSON.parse(await new Promise((resolve) => createInterface({ input: server.stdout }).once("line", resolve)));

// Playwright gives the browser a fresh throwaway profile of its own.
const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
try {
  const page = await browser.newPage();
  await page.goto(`${url}index.html#token=${token}`);
  // The same request the page's bridge sends for a JSON command.
  const times = await page.evaluate(async ({ token, calls }) => {
    const call = async () => {
      const response = await fetch("/invoke/get_preferences", {
        method: "POST",
        headers: { Authorization: `Bearer ${token}`, "X-Quilo-Window": "main", "Content-Type": "application/json" },
        body: "{}",
      });
      return response.json();
    };
    for (let i = 0; i < 50; i++) await call(); // warm up
    const times = [];
    for (let i = 0; i < calls; i++) {
      const start = performance.now();
      await call();
      times.push(performance.now() - start);
    }
    return times;
  }, { token, calls });
  times.sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  console.log(JSON.stringify({ calls, median_ms: +at(0.5).toFixed(3), p99_ms: +at(0.99).toFixed(3) }));
} finally {
  await browser.close();
  server.kill();
  rmSync(dataDir, { recursive: true, force: true });
}
