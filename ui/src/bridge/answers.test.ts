// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { BRIDGE_ERROR, eventPayload, readAnswer, rejectionCode } from "./answers";

describe("rejectionCode", () => {
  it.each([
    ["storage_error", "storage_error"],
    [new Error("invalid_input"), "invalid_input"],
    [new TypeError("window_error"), "window_error"],
    ["", BRIDGE_ERROR],
    [new Error(""), BRIDGE_ERROR],
    [undefined, BRIDGE_ERROR],
    [null, BRIDGE_ERROR],
    [42, BRIDGE_ERROR],
    [{ error: "storage_error" }, BRIDGE_ERROR],
  ])("%o rejects with %j", (reason, code) => {
    expect(rejectionCode(reason)).toBe(code);
  });
});

const json = { "content-type": "application/json" };
const png = { "content-type": "image/png" };

describe("readAnswer", () => {
  it.each([
    ["a JSON object", new Response('{"shortcut":"Alt+KeyT"}', { headers: json }), "json", { shortcut: "Alt+KeyT" }],
    ["JSON null", new Response("null", { headers: json }), "json", null],
    ["an empty body", new Response("", { headers: json }), "json", null],
    ["JSON with a charset", new Response("[1]", { headers: { "content-type": "application/json; charset=utf-8" } }), "either", [1]],
  ] as const)("200 with %s resolves with its value", async (_, response, form, value) => {
    await expect(readAnswer(response, form)).resolves.toEqual(value);
  });

  it.each([
    ["bytes", new Response(new Uint8Array([137, 80, 78, 71]), { headers: png })],
    ["either", new Response(new Uint8Array([137, 80, 78, 71]), { headers: png })],
    // Asked for bytes, a JSON-typed body still comes back untouched.
    ["bytes", new Response(new Uint8Array([137, 80, 78, 71]), { headers: json })],
  ] as const)("200 read as %s resolves with the bytes", async (form, response) => {
    const bytes = await readAnswer(response, form);
    expect(bytes).toBeInstanceOf(ArrayBuffer);
    expect([...new Uint8Array(bytes as ArrayBuffer)]).toEqual([137, 80, 78, 71]);
  });

  it.each([
    [400, '{"error":"invalid_input"}', "invalid_input"],
    [404, '{"error":"unknown_command"}', "unknown_command"],
    [401, '{"error":"something else"}', "unauthorized"],
    [401, "", "unauthorized"],
    [400, "not json", BRIDGE_ERROR],
    [400, '{"error":""}', BRIDGE_ERROR],
    [400, '{"error":7}', BRIDGE_ERROR],
    [400, '["invalid_input"]', BRIDGE_ERROR],
    [500, "", BRIDGE_ERROR],
    [500, '{"error":"storage_error"}', "storage_error"],
  ])("status %i with body %j rejects with %j", async (status, body, code) => {
    await expect(readAnswer(new Response(body, { status, headers: json }), "json")).rejects.toBe(code);
  });

  it("a 200 JSON answer that does not parse rejects with bridge_error", async () => {
    await expect(readAnswer(new Response("{", { headers: json }), "json")).rejects.toBe(BRIDGE_ERROR);
  });
});

describe("eventPayload", () => {
  it.each([
    ["null", null],
    ["", null],
    ['"general"', "general"],
    ['{"binding":"Alt+KeyS","release":false}', { binding: "Alt+KeyS", release: false }],
    ["permission_denied", "permission_denied"],
  ])("%j gives %j", (data, payload) => {
    expect(eventPayload(data)).toEqual(payload);
  });
});
