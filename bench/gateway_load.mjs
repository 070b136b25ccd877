// SPDX-License-Identifier: MIT
// Load on quilo-gateway over loopback: 50 clients submit 2,000 jobs in all
// (each client one job at a time, polling every 100 ms, cancelling one job in
// ten after its first poll) against an upstream that answers every
// translation in 200 ms. Prints jobs per second, p50/p99 of submitting and of
// a job's completion (submit to the poll that sees it end), and each
// gateway's peak memory.
//   node bench/gateway_load.mjs build/gateway/quilo-gateway [WORKERS]
// With --postgres: two instances share a PostgreSQL cluster the bench makes
// in a temporary folder; the clients' requests alternate between them as
// behind a load balancer, and the second instance is killed with SIGKILL
// when half of the jobs have been submitted (its clients' requests then go
// to the first). Checks that every job ended exactly once, that only jobs
// the killed instance was running went upstream twice, and that each
// client's quota counts each of its jobs once.
//   node bench/gateway_load.mjs build/gateway/quilo-gateway [WORKERS] --postgres
import { execFileSync, spawn } from "node:child_process";
import { randomUUID } from "node:crypto";
import { chownSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";

const args = process.argv.slice(2);
const postgres = args.includes("--postgres");
const [gatewayProgram, workers = "32"] = args.filter((a) => a !== "--postgres");
const clients = 50;
const jobsPerClient = 40;
const jobs = clients * jobsPerClient;
const upstreamMs = 200;
const dailyLimit = 1000000;

const folder = mkdtempSync(join(tmpdir(), "quilo-gateway-load-"));
writeFileSync(join(folder, "key"), "load-key\n");

// The upstream: any chat-completions request, answered after 200 ms. One
// port per instance, so that a second call of a job can be laid at the
// door of the instance that made the first.
const calls = new Map(); // job text → the instances that sent it upstream, in order
function upstreamFor(instance) {
  const server = createServer((request, response) => {
    let body = "";
    request.on("data", (chunk) => { body += chunk; });
    request.on("end", () => {
      const job = /job \d+\.\d+/.exec(body)[0];
      calls.set(job, [...(calls.get(job) ?? []), instance]);
      setTimeout(() => {
        response.setHeader("Content-Type", "application/json");
        response.end(JSON.stringify({ choices: [{ finish_reason: "stop", message: { role: "assistant", content: "译文" } }] }));
      }, upstreamMs);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// A PostgreSQL cluster of the bench's own, reached through a Unix socket in
// its folder; the server runs as "postgres" when the bench runs as root.
function startPostgres() {
  const bin = join("/usr/lib/postgresql", readdirSync("/usr/lib/postgresql").sort().at(-1), "bin");
  const cluster = join(folder, "cluster");
  const asServer = (program, programArgs) => {
    const argv = [join(bin, program), ...programArgs];
    if (process.getuid() === 0) argv.unshift("setpriv", "--reuid=postgres", "--regid=postgres", "--init-groups", "--");
    execFileSync(argv[0], argv.slice(1), { stdio: "ignore" });
  };
  if (process.getuid() === 0) {
    chownSync(folder, Number(execFileSync("id", ["-u", "postgres"])), Number(execFileSync("id", ["-g", "postgres"])));
  }
  asServer("initdb", [`--pgdata=${cluster}`, "--username=postgres", "--auth=trust", "--no-sync"]);
  asServer("pg_ctl", [`--pgdata=${cluster}`, `--log=${join(folder, "postgres.log")}`, "--wait",
    `--options=-k ${folder} -c listen_addresses='' -c max_connections=200`, "start"]);
  return { address: `host=${folder} user=postgres dbname=postgres`, stop: () => asServer("pg_ctl", [`--pgdata=${cluster}`, "--mode=fast", "--wait", "stop"]) };
}

const database = postgres ? startPostgres() : null;
const instances = [];
for (let i = 0; i < (postgres ? 2 : 1); i += 1) {
  const upstream = await upstreamFor(i);
  const port = 20000 + Math.floor(Math.random() * 20000);
  const config = join(folder, `config-${i}.json`);
  writeFileSync(config, JSON.stringify({
    listen: { host: "127.0.0.1", port },
    ...(postgres ? { database: database.address, leaseSeconds: 5 } : { dataDir: join(folder, "data") }),
    workers: Number(workers),
    // Every client comes from 127.0.0.1 here, as from behind one proxy.
    limits: { guestDaily: dailyLimit, addressBurst: 1000000, addressPerSecond: 1000000 },
    engines: [{ kind: "chat-completions", url: `http://127.0.0.1:${upstream.address().port}/v1/chat/completions`,
      keyFile: join(folder, "key"), model: "m", pairs: ["*"] }],
  }));
  const process_ = spawn(gatewayProgram, ["--config", config], { stdio: ["ignore", "ignore", "ignore"] });
  instances.push({ process: process_, upstream, base: `http://127.0.0.1:${port}`, alive: true, peak: 0 });
  // One at a time: the first makes the schema.
  for (;;) {
    if (process_.exitCode !== null) throw new Error(`the gateway ended at start (status ${process_.exitCode}; port ${port} taken?)`);
    try {
      if ((await fetch(`${instances[i].base}/health`)).ok) break;
    } catch {
      // not listening yet
    }
    await sleep(50);
  }
}

const peakOf = (instance) => Number(/VmHWM:\s+(\d+) kB/.exec(readFileSync(`/proc/${instance.process.pid}/status`, "utf8"))[1]);

// The load balancer: requests alternate between the instances alive, and a
// request that meets a dead one goes to another.
let turn = 0;
async function call(method, path, token, body, key) {
  const headers = { "Content-Type": "application/json" };
  if (token) headers.Authorization = `Bearer ${token}`;
  if (key) headers["Idempotency-Key"] = key;
  for (;;) {
    const alive = instances.filter((instance) => instance.alive);
    const instance = alive[(turn += 1) % alive.length];
    try {
      const response = await fetch(`${instance.base}/v1${path}`, { method, headers, body: body && JSON.stringify(body) });
      return { status: response.status, body: response.status === 204 ? null : await response.json() };
    } catch (error) {
      if (instance.alive) throw error;
    }
  }
}

let submitted = 0;
function killSecondInstance() {
  const doomed = instances[1];
  doomed.peak = peakOf(doomed);
  doomed.alive = false;
  doomed.process.kill("SIGKILL");
}

const submits = [];
const completions = [];
const ended = { completed: 0, cancelled: 0, failed: 0 };
const tokens = [];
async function client(index) {
  const { body: guest } = await call("POST", "/auth/guests", null, { deviceId: randomUUID() });
  tokens.push(guest.sessionToken);
  for (let j = 0; j < jobsPerClient; j += 1) {
    const id = randomUUID();
    const began = performance.now();
    const answer = await call("POST", "/translations", guest.sessionToken, { text: `job ${index}.${j}`, source: "en", target: "zh-Hans" }, id);
    submits.push(performance.now() - began);
    if (answer.status !== 202 && answer.status !== 200) throw new Error(`submit: ${JSON.stringify(answer)}`);
    if ((submitted += 1) === jobs / 2 && postgres) killSecondInstance();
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
const quotas = await Promise.all(tokens.map(async (token) => (await call("GET", "/quota", token)).body.remaining));
for (const instance of instances.filter((each) => each.alive)) {
  instance.peak = peakOf(instance);
  instance.process.kill("SIGTERM");
}
await Promise.all(instances.map((instance) => new Promise((resolve) => (instance.process.exitCode !== null || instance.process.signalCode !== null ? resolve() : instance.process.on("exit", resolve)))));
for (const instance of instances) instance.upstream.close();
database?.stop();
rmSync(folder, { recursive: true, force: true });

const percentile = (values, p) => values.sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))].toFixed(1);
const twice = [...calls].filter(([, sent]) => sent.length > 1);
// The killed instance may have had its answer and died before recording it.
const wronglyTwice = twice.filter(([, sent]) => sent.length > 2 || sent[0] !== 1 || sent[1] !== 0);
const quotasRight = quotas.every((remaining) => remaining === dailyLimit - jobsPerClient);
const upstreamCalls = [...calls.values()].reduce((sum, sent) => sum + sent.length, 0);
console.log(`${instances.length} instance(s) on ${postgres ? "PostgreSQL" : "SQLite"}, workers ${workers} each` +
  `${postgres ? ", the second killed with SIGKILL at half the submissions" : ""}`);
console.log(`${jobs} jobs in ${seconds.toFixed(1)} s: ${(jobs / seconds).toFixed(1)} jobs/s, ${(jobs / seconds / instances.length).toFixed(1)} per instance`);
console.log(`ended: ${JSON.stringify(ended)}, upstream calls ${upstreamCalls}, jobs sent twice ${twice.length} (all held by the killed instance: ${wronglyTwice.length === 0}), quotas add up: ${quotasRight}`);
console.log(`submit ms p50 ${percentile(submits, 0.5)} p99 ${percentile(submits, 0.99)}`);
console.log(`completion ms p50 ${percentile(completions, 0.5)} p99 ${percentile(completions, 0.99)}`);
console.log(`peak memory per instance: ${instances.map((instance) => `${(instance.peak / 1024).toFixed(1)} MiB`).join(", ")}`);
process.exit(ended.completed + ended.cancelled + ended.failed === jobs && wronglyTwice.length === 0 && quotasRight ? 0 : 1);
