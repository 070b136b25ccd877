// SPDX-License-Identifier: MIT
// Load on one quilo-gateway over loopback: 50 clients submit 2,000 jobs in
// all (each client one job at a time, polling every 100 ms, cancelling one
// job in ten after its first poll) against an upstream that answers every
// translation in 200 ms. Prints jobs per second, p50/p99 of submitting and of
// a job's completion (submit to the poll that sees it end), and the
// gateway's peak memory.
//   node bench/gateway_load.mjs build/gateway/quilo-gateway [WORKERS]
import { spawn } from "node:child_process";
import { randomUUID } from "node:crypto";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";

const [gatewayProgram, workers = "32"] = process.argv.slice(2);
const clients = 50;
const jobsPerClient = 40;
const upstreamMs = 200;

// The upstream: any chat-completions request, answered after 200 ms.
let upstreamCalls = 0;
const upstream = createServer((request, response) => {
  request.resume();
  request.on("end", () => {
    upstreamCalls += 1;
    setTimeout(() => {
      response.setHeader("Content-Type", "application/json");
      response.end(JSON.stringify({ choices: [{ finish_reason: "stop", message: { role: "assistant", content: "译文" } }] }));
    }, upstreamMs);
  });
});
await new Promise((resolve) => upstream.listen(0, "127.0.0.1", resolve));

const folder = mkdtempSync(join(tmpdir(), "quilo-gateway-load-"));
writeFileSync(join(folder, "key"), "load-key\n");
const port = 20000 + Math.floor(Math.random() * 20000);
writeFileSync(join(folder, "config.json"), JSON.stringify({
  listen: { host: "127.0.0.1", port },
  dataDir: join(folder, "data"),
  workers: Number(workers),
  // Every client comes from 127.0.0.1 here, as from behind one proxy.
  limits: { guestDaily: 1000000, addressBurst: 1000000, addressPerSecond: 1000000 },
  engines: [{ kind: "chat-completions", url: `http://127.0.0.1:${upstream.address().port}/v1/chat/completions`,
    keyFile: join(folder, "key"), model: "m", pairs: ["*"] }],
}));
const gateway = spawn(gatewayProgram, ["--config", join(folder, "config.json")], { stdio: ["ignore", "ignore", "ignore"] });
const base = `http://127.0.0.1:${port}`;
for (;;) {
  try {
    if ((await fetch(`${base}/health`)).ok) break;
  } catch {
    await sleep(50);
  }
}

async function call(method, path, token, body, key) {
  const headers = { "Content-Type": "application/json" };
  if (token) headers.Authorization = `Bearer ${token}`;
  if (key) headers["Idempotency-Key"] = key;
  const response = await fetch(`${base}/v1${path}`, { method, headers, body: body && JSON.stringify(body) });
  return { status: response.status, body: response.status === 204 ? null : await response.json() };
}

const submits = [];
const completions = [];
const ended = { completed: 0, cancelled: 0, failed: 0 };
async function client(index) {
  const { body: guest } = await call("POST", "/auth/guests", null, { deviceId: randomUUID() });
  for (let j = 0; j < jobsPerClient; j += 1) {
    const id = randomUUID();
    const began = performance.now();
    const submitted = await call("POST", "/translations", guest.sessionToken, { text: `job ${index}.${j}`, source: "en", target: "zh-Hans" }, id);
    submits.push(performance.now() - began);
    if (submitted.status !== 202) throw new Error(`submit: ${JSON.stringify(submitted)}`);
    const cancel = Math.random() < 0.1;
    for (let poll = 0; ; poll += 1) {
      await sleep(100);
      const { body: job } = cancel && poll === 0
        ? await call("DELETE", `/translations/${id}`, guest.sessionToken)
        : await call("GET", `/translations/${id}`, guest.sessionToken);
      if (job.state !== "queued" && job.state !== "running") {
        ended[job.state] += 1;
        if (job.state === "completed") completions.push(performance.now() - began);
        break;
      }
    }
  }
}

const started = performance.now();
await Promise.all(Array.from({ length: clients }, (_, i) => client(i)));
const seconds = (performance.now() - started) / 1000;
const peak = /VmHWM:\s+(\d+) kB/.exec(readFileSync(`/proc/${gateway.pid}/status`, "utf8"))[1];
gateway.kill("SIGTERM");
upstream.close();
rmSync(folder, { recursive: true, force: true });

const percentile = (values, p) => values.sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))].toFixed(1);
const jobs = clients * jobsPerClient;
console.log(`workers ${workers}, ${jobs} jobs in ${seconds.toFixed(1)} s: ${(jobs / seconds).toFixed(1)} jobs/s`);
console.log(`ended: ${JSON.stringify(ended)}, upstream calls ${upstreamCalls}`);
console.log(`submit ms p50 ${percentile(submits, 0.5)} p99 ${percentile(submits, 0.99)}`);
console.log(`completion ms p50 ${percentile(completions, 0.5)} p99 ${percentile(completions, 0.99)}`);
console.log(`gateway peak memory ${(Number(peak) / 1024).toFixed(1)} MiB`);
process.exit(ended.completed + ended.cancelled + ended.failed === jobs ? 0 : 1);
