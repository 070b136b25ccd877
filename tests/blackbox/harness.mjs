// SPDX-License-Identifier: MIT
// Starting the development host with a gateway beside it (the fake one, or
// the real quilo-gateway translating through a fake provider), and calling it
// as the page does. Paths come from QUILO_DEVSERVER,
// QUILO_FAKE_GATEWAY, QUILO_GATEWAY and QUILO_FAKE_PROVIDER.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";

import { startSmtpSink } from "./smtp-sink.mjs";

// Starts a program and answers it with the JSON of its first line; `lines`
// holds every later line that is a JSON object.
async function start(program, args) {
  const child = spawn(program, args, { stdio: ["pipe", "pipe", "inherit"] });
  const reader = createInterface({ input: child.stdout });
  const lines = [];
  const line = await new Promise((resolve, reject) => {
    child.once("error", reject);
    child.once("exit", (code) => reject(new Error(`${program} exited with ${code}`)));
    reader.once("line", resolve);
  });
  reader.on("line", (later) => {
    if (later.startsWith("{")) lines.push(JSON.parse(later));
  });
  return { child, ready: JSON.parse(line), lines };
}

export async function startHost() {
  const gateway = await start(process.env.QUILO_FAKE_GATEWAY, []);
  return hostBeside(gateway, () => gateway.child.stdin.end());
}

// The development host on the real quilo-gateway as the desktop program
// starts it (--embedded, with a configuration of the test's own): it
// translates through a fake chat-completions provider and mails its codes to
// a relay on loopback. `limits` go into the configuration as they are. The
// answer also has `codeFor(email)`, the code in the last message the relay
// got for that address, and `gatewayProcess`.
export async function startHostOnGateway(limits = {}) {
  const provider = await start(process.env.QUILO_FAKE_PROVIDER, ["openai-chat-completions"]);
  const relay = await startSmtpSink();
  const folder = mkdtempSync(join(tmpdir(), "quilo-gateway-"));
  writeFileSync(join(folder, "upstream.key"), `${provider.ready.key}\n`);
  writeFileSync(join(folder, "config.json"), JSON.stringify({
    dataDir: folder,
    limits,
    engines: [{
      kind: "chat-completions", url: provider.ready.endpoint, keyFile: join(folder, "upstream.key"),
      caFile: provider.ready.caFile, model: "default", pairs: ["*"],
    }],
    mail: { kind: "smtp", host: "127.0.0.1", port: relay.port, security: "none", from: "codes@quilo.test" },
  }));
  const gateway = await start(process.env.QUILO_GATEWAY, ["--embedded", folder]);
  const host = await hostBeside(gateway, () => {
    gateway.child.stdin.end();
    provider.child.stdin.end();
    relay.stop();
    rmSync(folder, { recursive: true, force: true });
  });
  host.codeFor = (email) => {
    const mail = relay.messages.findLast((message) => message.to.includes(email));
    return mail && /\b(\d{6})\b/.exec(mail.data)?.[1];
  };
  host.gatewayProcess = gateway.child;
  return host;
}

async function hostBeside(gateway, stopGateway) {
  const dataDir = mkdtempSync(join(tmpdir(), "quilo-blackbox-"));
  const devserver = await start(process.env.QUILO_DEVSERVER, [
    "--data-dir", dataDir, "--gateway", gateway.ready.baseUrl, "--ca-file", gateway.ready.caFile,
  ]);
  const { url, token } = devserver.ready;

  // Calls a command; answers {status, body}.
  async function invoke(command, args = {}) {
    const response = await fetch(`${url}invoke/${command}`, {
      method: "POST",
      headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
      body: JSON.stringify(args),
    });
    return { status: response.status, body: await response.json() };
  }

  // Collects the events of one window; next(name) waits for the next one of that name.
  async function watch(window) {
    const response = await fetch(`${url}events?window=${window}&token=${token}`);
    const reader = response.body.pipeThrough(new TextDecoderStream()).getReader();
    let buffer = "";
    const seen = [];
    return {
      async next(name) {
        for (;;) {
          const index = seen.findIndex((e) => e.name === name);
          if (index >= 0) return seen.splice(index, 1)[0].data;
          const { value, done } = await reader.read();
          if (done) throw new Error("event stream closed");
          buffer += value;
          let end;
          while ((end = buffer.indexOf("\n\n")) >= 0) {
            const frame = buffer.slice(0, end);
            buffer = buffer.slice(end + 2);
            const event = /^event: (.*)$/m.exec(frame);
            const data = /^data: (.*)$/m.exec(frame);
            if (event) seen.push({ name: event[1], data: JSON.parse(data[1]) });
          }
        }
      },
      close: () => reader.cancel(),
    };
  }

  return {
    gateway: gateway.ready,
    invoke,
    watch,
    stop() {
      devserver.child.kill();
      stopGateway();
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}
