// SPDX-License-Identifier: MIT
// Whole-program figures of the desktop application, through quilo-probe
// (the program with a page probe): the round trip of get_preferences page →
// native → page, the cold start to the first command answered, and the
// resident memory (PSS of the program and all its WebKit processes) with
// each of WebKit's memory trims left off in turn.
// Needs a display and a session bus (scripts/bench provides both).
// Usage: node bench/app_bench.mjs <path to quilo-probe> [runs]
// (runs: cold starts, and runs per memory variant; 5 by default)
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const [probe, runsArg] = process.argv.slice(2);
const runs = Number(runsArg ?? 5);
// Long enough for a memory-pressure poll of each WebKit process (every 10 s).
const settleMs = 12_000;

// One run of the program in a fresh home; `until` sees each report and
// answers true when the run has what it needs.
async function run(script, { without = [], until }) {
  const home = mkdtempSync(join(tmpdir(), "quilo-bench-"));
  const scriptFile = join(home, "probe.js");
  writeFileSync(scriptFile, script);
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: join(home, "data"), XDG_CONFIG_HOME: join(home, "config"), XDG_CACHE_HOME: join(home, "cache") };
  const args = ["--script", scriptFile, ...without.flatMap((trim) => ["--without", trim])];
  const launchedAt = Date.now();
  const program = spawn(probe, args, { env, stdio: ["ignore", "pipe", "ignore"], detached: true });
  try {
    return await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error("the program went quiet")), 120_000);
      createInterface({ input: program.stdout }).on("line", async (line) => {
        const [window, text] = line.split("\t");
        let report;
        try { report = JSON.parse(text); } catch { return; }
        const result = await until({ window, report, pid: program.pid, launchedAt });
        if (result !== undefined) { clearTimeout(timer); resolve(result); }
      });
      program.once("exit", () => reject(new Error("the program ended")));
    });
  } finally {
    try { process.kill(-program.pid, "SIGKILL"); } catch { /* already gone */ }
    rmSync(home, { recursive: true, force: true });
  }
}

function processTree(root) {
  const parents = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const close = stat.lastIndexOf(")");
      parents.set(Number(name), { parent: Number(stat.slice(close + 4).split(" ")[0]), name: stat.slice(stat.indexOf("(") + 1, close) });
    } catch { /* ended meanwhile */ }
  }
  const tree = [{ pid: root, name: parents.get(root)?.name }];
  for (let i = 0; i < tree.length; i++) {
    for (const [pid, info] of parents) if (info.parent === tree[i].pid) tree.push({ pid, name: info.name });
  }
  return tree;
}

// PSS in MiB of the program and every process it started, by process name.
function pss(root) {
  const byName = {};
  let total = 0;
  for (const { pid, name } of processTree(root)) {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    const kib = Number(/^Pss:\s+(\d+) kB/m.exec(rollup)[1]);
    byName[name] = +(((byName[name] ?? 0) + kib / 1024).toFixed(1));
    total += kib / 1024;
  }
  return { total_mib: +total.toFixed(1), processes: byName };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

const roundTrip = await run(readFileSync(join(here, "app_round_trip.js"), "utf8"), {
  until: ({ report }) => report.round_trip,
});
console.log(JSON.stringify({ round_trip: roundTrip }));

const starts = [];
for (let i = 0; i < runs; i++) {
  starts.push(await run(readFileSync(join(here, "app_first_command.js"), "utf8"), {
    until: ({ report, launchedAt }) => report.answered_at && Math.round(report.answered_at - launchedAt),
  }));
}
console.log(JSON.stringify({ first_command_ms: { median: median(starts), runs: starts } }));

const variants = [
  { name: "all trims", without: [] },
  { name: "without memory pressure settings", without: ["memory-pressure"] },
  { name: "without document-viewer cache model", without: ["document-viewer-cache"] },
  { name: "without software rendering", without: ["software-rendering"] },
  { name: "without interpreted scripts (JIT on)", without: ["interpreted-scripts"] },
  { name: "no trims", without: ["memory-pressure", "document-viewer-cache", "software-rendering", "interpreted-scripts"] },
  { name: "preferences open, one shared web process", without: [], preferences: true },
  { name: "preferences open, a web process each", without: ["shared-web-process"], preferences: true },
];
const memoryScript = readFileSync(join(here, "app_memory.js"), "utf8");
// The run whose total is the median of `runs` runs of a variant.
for (const variant of variants) {
  const windows = variant.preferences ? 2 : 1;
  const measured = [];
  for (let i = 0; i < runs; i++) {
    let loaded = 0;
    measured.push(await run(`const OPEN_PREFERENCES = ${!!variant.preferences};\n${memoryScript}`, {
      without: variant.without,
      until: async ({ report, pid }) => {
        if (!report.loaded || ++loaded < windows) return undefined;
        await sleep(settleMs);
        return pss(pid);
      },
    }));
  }
  measured.sort((a, b) => a.total_mib - b.total_mib);
  console.log(JSON.stringify({ memory: variant.name, ...measured[measured.length >> 1], runs: measured.map((m) => m.total_mib) }));
}
