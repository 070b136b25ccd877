// SPDX-License-Identifier: MIT
// A translation as the panel runs it, through the development host and the
// fake gateway process: "loading" at once, then the result as an event.
import assert from "node:assert/strict";
import { randomUUID } from "node:crypto";
import { after, before, test } from "node:test";

import { startHost } from "./harness.mjs";

let host;
before(async () => {
  host = await startHost();
});
after(() => host?.stop());

test("an official translation arrives as events on the main window and lands in the history", async () => {
  const events = await host.watch("main");
  assert.equal((await host.invoke("set_ui_option", { name: "remember", value: true, expectedOwner: "local" })).status, 200);
  const id = randomUUID();
  const started = await host.invoke("translate", {
    id, text: "hello", source: "en", target: "ja", channel: { kind: "official" },
  });
  assert.deepEqual(started, { status: 200, body: null });
  assert.deepEqual(await events.next("translation"), { id, state: "loading" });
  assert.deepEqual(await events.next("translation"), { id, state: "completed", translation: "ja:hello", owner: "local" });
  const history = (await host.invoke("library", { action: "list" })).body;
  assert.deepEqual(history, [{ owner: "local", kind: "recent", source: "hello", result: "ja:hello" }]);
  events.close();
});

test("a channel the table does not know is an argument error and runs nothing", async () => {
  const answer = await host.invoke("translate", {
    id: randomUUID(), text: "hello", source: "en", target: "ja", channel: { kind: "carrier-pigeon" },
  });
  assert.equal(answer.status, 400);
  assert.match(answer.body.error, /channel/);
});
