// SPDX-License-Identifier: MIT
// The account as the page lives it, through the development host and a fake
// gateway process: sign in with the e-mail code, keep a favourite under the
// account, sign out, and see the guest's library come back.
// Needs QUILO_DEVSERVER and QUILO_FAKE_GATEWAY (paths of the two programs).
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { startHost } from "./harness.mjs";

let host;
before(async () => {
  host = await startHost();
});
after(() => host?.stop());

const invoke = (command, args) => host.invoke(command, args);
async function ok(command, args) {
  const { status, body } = await invoke(command, args);
  assert.equal(status, 200, `${command}: ${JSON.stringify(body)}`);
  return body;
}
const favourites = async (owner) =>
  (await ok("library", { action: "list", expectedOwner: owner })).filter((e) => e.kind === "favorite").map((e) => e.result);

test("favourites follow the signed-in account and the guest's come back after sign-out", async () => {
  assert.equal((await ok("ui_options")).owner, "local");
  assert.equal(await ok("favorite_state", { source: "hello", result: "guest", saved: true, expectedOwner: "local" }), true);

  const { challengeId } = await ok("request_code", { email: "reader@example.com" });
  const wrong = await invoke("verify_code", { challengeId, code: "000000" });
  assert.deepEqual(wrong, { status: 400, body: { error: "invalid_code" } });
  const { challengeId: again } = await ok("request_code", { email: "reader@example.com" });
  const { userId } = await ok("verify_code", { challengeId: again, code: host.gateway.code });
  const owner = `account:${userId}`;
  assert.equal((await ok("ui_options")).owner, owner);
  assert.equal((await ok("get_quota")).guest, false);

  // The account's library is its own, and the guest's is out of reach meanwhile.
  assert.deepEqual(await favourites(owner), []);
  await ok("favorite_state", { source: "hello", result: "account", saved: true, expectedOwner: owner });
  assert.deepEqual(await favourites(owner), ["account"]);
  assert.deepEqual(await invoke("favorite_state", { source: "x", result: "y", saved: true, expectedOwner: "local" }),
    { status: 400, body: { error: "account_changed" } });

  await ok("logout");
  assert.equal((await ok("ui_options")).owner, "local");
  assert.deepEqual(await favourites("local"), ["guest"]);
  assert.deepEqual(await invoke("logout"), { status: 400, body: { error: "signed_out" } });
});
