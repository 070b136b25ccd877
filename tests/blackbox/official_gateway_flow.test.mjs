// SPDX-License-Identifier: MIT
// The program's official service on the real gateway: quilo-devserver talks
// to quilo-gateway as the desktop program starts it, translating through a
// fake chat-completions provider and mailing codes to a relay on loopback. A
// guest translates until the day's limit, signs in with the e-mail code the
// relay received, sends feedback and signs out.
// Needs QUILO_DEVSERVER, QUILO_GATEWAY and QUILO_FAKE_PROVIDER.
import assert from "node:assert/strict";
import { randomUUID } from "node:crypto";
import { once } from "node:events";
import { after, before, test } from "node:test";

import { startHostOnGateway } from "./harness.mjs";

let host;
before(async () => {
  host = await startHostOnGateway({ guestDaily: 2 });
});
after(() => host?.stop());

async function ok(command, args) {
  const { status, body } = await host.invoke(command, args);
  assert.equal(status, 200, `${command}: ${JSON.stringify(body)}`);
  return body;
}

// Runs one official translation to its end; answers the final event.
async function translate(events, text) {
  const id = randomUUID();
  assert.equal(await ok("translate", { id, text, source: "en", target: "zh-Hans", channel: { kind: "official" } }), null);
  assert.deepEqual(await events.next("translation"), { id, state: "loading" });
  const { id: ended, ...outcome } = await events.next("translation");
  assert.equal(ended, id);
  return outcome;
}

test("a guest translates until the day's limit, then an account signs in, sends feedback and signs out", async () => {
  const events = await host.watch("main");
  assert.deepEqual(await translate(events, "Hello"), { state: "completed", translation: "译文：Hello", owner: "local" });
  const quota = await ok("get_quota");
  assert.deepEqual({ ...quota, resetsAt: undefined },
    { guest: true, remaining: 1, limit: 2, availability: "ready", resetsAt: undefined });
  assert.match(quota.resetsAt, /^\d{4}-\d\d-\d\dT16:00:00Z$/, "the day ends at midnight in Beijing");

  assert.equal((await translate(events, "Again")).state, "completed");
  assert.deepEqual(await translate(events, "Over"), { state: "failed", code: "daily_limit" });
  assert.deepEqual(await ok("get_quota"), { ...quota, remaining: 0, availability: "daily_limit" });
  assert.deepEqual(await host.invoke("submit_feedback", { message: "hi" }), { status: 400, body: { error: "login_required" } });

  const email = "reader@example.com";
  const { challengeId, resendAfterSeconds } = await ok("request_code", { email });
  assert.equal(resendAfterSeconds, 60);
  assert.deepEqual(await host.invoke("verify_code", { challengeId, code: "not-it" }), { status: 400, body: { error: "invalid_code" } });
  const code = host.codeFor(email);
  assert.match(code, /^\d{6}$/);
  const { userId } = await ok("verify_code", { challengeId, code });
  assert.equal((await ok("get_account")).userId, userId);
  assert.match((await ok("get_account")).avatarSeed, /^[0-9a-f]{32}$/);
  assert.deepEqual(await ok("get_quota"), { ...quota, guest: false, remaining: 200, limit: 200 });
  assert.deepEqual(await translate(events, "Signed in"),
    { state: "completed", translation: "译文：Signed in", owner: `account:${userId}` });
  assert.equal(await ok("submit_feedback", { message: "翻译很好" }), null);

  assert.equal(await ok("logout"), null);
  assert.equal((await ok("get_quota")).guest, true);
  assert.deepEqual(await host.invoke("submit_feedback", { message: "hi" }), { status: 400, body: { error: "login_required" } });
  events.close();
});

test("the gateway ends cleanly on SIGTERM", async () => {
  const exited = once(host.gatewayProcess, "exit");
  host.gatewayProcess.kill("SIGTERM");
  assert.deepEqual(await exited, [0, null]);
});
