// SPDX-License-Identifier: MIT
import { expect, it, vi } from "vitest";
import { EventHub } from "./event-hub";

it("delivers to the listeners of the name only, until each unsubscribes", () => {
  const firsts: string[] = [];
  const hub = new EventHub((event) => firsts.push(event));
  const seen: string[] = [];
  const record = (tag: string) => (payload: unknown) => seen.push(`${tag}:${String(payload)}`);

  const stopA = hub.listen("settings-changed", record("a"));
  const shared = record("b");
  const stopB1 = hub.listen("settings-changed", shared);
  hub.listen("settings-changed", shared);
  hub.listen("selection", record("s"));

  hub.emit("settings-changed", 1);
  stopA();
  stopB1();
  stopB1();
  hub.emit("settings-changed", 2);
  hub.emit("unheard", 3);

  expect(seen).toEqual(["a:1", "b:1", "b:1", "b:2"]);
  expect(firsts).toEqual(["settings-changed", "selection"]);
});

it("a throwing listener does not keep the event from the others", () => {
  const hub = new EventHub();
  const seen: unknown[] = [];
  hub.listen("translation", () => {
    throw new Error("view failed");
  });
  hub.listen("translation", (payload) => seen.push(payload));
  const report = vi.spyOn(console, "error").mockImplementation(() => {});
  hub.emit("translation", { id: "x" });
  report.mockRestore();
  expect(seen).toEqual([{ id: "x" }]);
});
