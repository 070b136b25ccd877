// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { newRunId, offersAccount, offersRetry, parseTranslationEvent, type Run } from "./runs";

describe("parseTranslationEvent", () => {
  it.each([
    [{ id: "a", state: "loading" }, { id: "a", state: "loading" }],
    [{ id: "a", state: "completed", translation: "你好", owner: "local" }, { id: "a", state: "completed", translation: "你好", owner: "local" }],
    [{ id: "a", state: "completed", translation: "", owner: null }, { id: "a", state: "completed", translation: "", owner: null }],
    [{ id: "a", state: "failed", code: "timeout" }, { id: "a", state: "failed", code: "timeout" }],
    [{ id: "a", state: "cancelled", extra: 1 }, { id: "a", state: "cancelled" }],
    [{ id: "a", state: "completed" }, null],
    [{ id: 7, state: "loading" }, null],
    [{ id: "a", state: "paused" }, null],
    ["a", null],
    [null, null],
  ])("%j reads as %j", (payload, expected) => {
    expect(parseTranslationEvent(payload)).toEqual(expected);
  });
});

describe("card actions", () => {
  const card = (service: string, outcome: object) =>
    ({ id: "a", service, text: "t", source: "en", target: "ja", ...outcome }) as Run;

  it.each([
    ["official", { state: "failed", code: "timeout" }, true, false],
    ["official", { state: "failed", code: "session_expired" }, true, true],
    ["official", { state: "failed", code: "budget_limit" }, true, true],
    ["apple", { state: "failed", code: "session_expired" }, true, false],
    ["official", { state: "failed", code: "content_rejected" }, false, false],
    ["official", { state: "failed", code: "safety_cooldown" }, false, false],
    ["official", { state: "completed", translation: " ", owner: null }, true, false],
    ["official", { state: "completed", translation: "好", owner: null }, false, false],
    ["official", { state: "cancelled" }, false, false],
    ["official", { state: "loading" }, false, false],
  ])("%s %j: retry %s, account %s", (service, outcome, retry, account) => {
    expect(offersRetry(card(service, outcome))).toBe(retry);
    expect(offersAccount(card(service, outcome))).toBe(account);
  });
});

it("run ids are distinct version-4 UUIDs", () => {
  const ids = Array.from({ length: 50 }, newRunId);
  for (const id of ids) expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  expect(new Set(ids).size).toBe(ids.length);
});
