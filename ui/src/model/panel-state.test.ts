// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import {
  applyLoad,
  cancelRuns,
  changeText,
  chooseSource,
  chooseTarget,
  INITIAL_PANEL_STATE,
  LOAD_FAILURES,
  dropCapturedText,
  requestStart,
  resetForAccount,
  settle,
  shouldAutoStart,
  startRuns,
  swapDirection,
  shownGuide,
  takeCapturedText,
  takeWordForm,
  type PanelState,
} from "./panel-state";
import { FALLBACK_PREFERENCES } from "./preferences";
import type { Run } from "./runs";

/** A loaded panel with English text detected, translating to zh-Hans on two services. */
const ready: PanelState = {
  ...INITIAL_PANEL_STATE,
  loaded: true,
  services: ["official", "apple"],
  text: "good morning",
  detection: { text: "good morning", tag: "en" },
};

const run = (id: string, service: string, outcome: Partial<Run> = {}): Run =>
  ({ id, service, text: "good morning", source: "en", target: "zh-Hans", state: "loading", ...outcome }) as Run;

let counter = 0;
const nextId = () => `id-${++counter}`;

describe("starting", () => {
  it.each<[string, Partial<PanelState>, boolean]>([
    ["ready and asked to start", { autoStart: true }, true],
    ["confirmed", { autoStart: "confirmed" }, true],
    ["not asked", { autoStart: false }, false],
    ["a captured text waits for the user", { autoStart: true, captured: true }, false],
    ["a captured text the user confirmed", { autoStart: "confirmed", captured: true }, true],
    ["not loaded", { autoStart: "confirmed", loaded: false }, false],
    ["no active service", { autoStart: "confirmed", services: [] }, false],
    ["blank text", { autoStart: "confirmed", text: "  \n", detection: { text: "  \n", tag: "en" } }, false],
    ["detection still out", { autoStart: "confirmed", detection: null }, false],
    ["detection found nothing", { autoStart: "confirmed", detection: { text: "good morning", tag: "" } }, false],
    ["a manual source stands in for detection", { autoStart: true, detection: null, manualSource: "en" }, true],
    ["automatic target without a source", { autoStart: true, detection: null, preferences: { ...FALLBACK_PREFERENCES, targetMode: "automatic" } }, false],
    ["a run still loading", { autoStart: "confirmed", runs: [run("a", "official")] }, false],
    ["finished runs do not block", { autoStart: true, runs: [run("a", "official", { state: "cancelled" })] }, true],
  ])("auto-start: %s → %s", (_, change, expected) => {
    expect(shouldAutoStart({ ...ready, ...change })).toBe(expected);
  });

  it.each<[string, Partial<PanelState>, "start" | PanelState["autoStart"]]>([
    ["possible: starts at once", {}, "start"],
    ["not loaded yet: confirmed", { loaded: false }, "confirmed"],
    ["source not known yet: confirmed", { detection: null }, "confirmed"],
    ["source unknown while a run loads: unchanged", { detection: null, runs: [run("a", "official")] }, false],
    ["source unknown and no service: unchanged", { detection: null, services: [] }, false],
    ["blank text: unchanged", { text: " ", detection: null }, false],
    ["a run loads but the source is known: unchanged", { runs: [run("a", "official")] }, false],
  ])("Enter: %s", (_, change, expected) => {
    const outcome = requestStart({ ...ready, autoStart: false, ...change });
    expect(outcome === "start" ? "start" : outcome.autoStart).toBe(expected);
  });
});

describe("running", () => {
  it("starts one loading run per active service, with the languages in effect", () => {
    const { state, cancelled } = startRuns({ ...ready, autoStart: true }, nextId);
    expect(state.runs.map((r) => [r.service, r.state, r.source, r.target, r.text])).toEqual([
      ["official", "loading", "en", "zh-Hans", "good morning"],
      ["apple", "loading", "en", "zh-Hans", "good morning"],
    ]);
    expect(new Set(state.runs.map((r) => r.id)).size).toBe(2);
    expect(state.autoStart).toBe(false);
    expect(cancelled).toEqual([]);
  });

  it("a fresh install sends Chinese text to the second language, never Chinese to Chinese", () => {
    const chinese = { ...ready, text: "早上好", detection: { text: "早上好", tag: "zh-Hans" } };
    expect(chinese.preferences).toBe(FALLBACK_PREFERENCES);
    const { state } = startRuns(chinese, nextId);
    expect(state.runs.map((r) => [r.source, r.target])).toEqual([
      ["zh-Hans", "ja"],
      ["zh-Hans", "ja"],
    ]);
    expect(state.preferences).toBe(FALLBACK_PREFERENCES);
    // Chosen by hand for this text, the source's own language still goes.
    const { state: byHand } = startRuns(chooseTarget(chinese, "zh-Hans").state, nextId);
    expect(byHand.runs.map((r) => r.target)).toEqual(["zh-Hans", "zh-Hans"]);
  });

  it("a new start replaces every run and cancels the loading ones", () => {
    const runs = [run("a", "official"), run("b", "apple", { state: "failed", code: "timeout" })];
    const { state, cancelled } = startRuns({ ...ready, runs }, nextId);
    expect(cancelled).toEqual(["a"]);
    expect(state.runs.map((r) => r.id)).not.toContain("a");
  });

  it("a retry replaces only its service's card", () => {
    const kept = run("a", "official", { state: "completed", translation: "早上好", owner: "local" });
    const runs = [kept, run("b", "apple", { state: "failed", code: "apple_failed" })];
    const { state, cancelled } = startRuns({ ...ready, runs }, nextId, "apple");
    expect(state.runs[0]).toBe(kept);
    expect(state.runs[1]).toMatchObject({ service: "apple", state: "loading" });
    expect(state.runs[1]!.id).not.toBe("b");
    expect(cancelled).toEqual([]);
  });

  it("events settle only runs that still load", () => {
    const runs = [run("a", "official"), run("b", "apple", { state: "cancelled" })];
    const state = { ...ready, runs };
    const done = settle(state, "a", { state: "completed", translation: "早上好", owner: "local" });
    expect(done.runs[0]).toMatchObject({ id: "a", state: "completed", translation: "早上好", owner: "local", target: "zh-Hans" });
    expect(settle(done, "a", { state: "failed", code: "timeout" })).toBe(done);
    expect(settle(done, "b", { state: "completed", translation: "晚了", owner: null })).toBe(done);
    expect(settle(done, "unknown", { state: "cancelled" })).toBe(done);
  });

  it("cancel ends the loading runs and keeps every card", () => {
    const finished = run("b", "apple", { state: "failed", code: "timeout" });
    const { state, cancelled } = cancelRuns({ ...ready, runs: [run("a", "official"), finished] });
    expect(cancelled).toEqual(["a"]);
    expect(state.runs.map((r) => r.state)).toEqual(["cancelled", "failed"]);
    expect(state.runs[1]).toBe(finished);
  });
});

describe("text changes", () => {
  const busy: PanelState = {
    ...ready,
    runs: [run("a", "official")],
    manualSource: "fr",
    manualTarget: "de",
    captured: true,
    status: "已复制",
    autoStart: "confirmed",
  };

  it.each([
    ["typing", { autoStart: false, status: "", manualSource: "fr", manualTarget: "de", captured: true }],
    ["paste", { autoStart: false, status: "已复制", manualSource: "fr", manualTarget: "de", captured: true }],
    ["delivered", { autoStart: true, status: "", manualSource: "", manualTarget: "", captured: false }],
  ] as const)("%s clears the runs and resets its share", (origin, expected) => {
    const { state, cancelled } = changeText(busy, "new text", origin);
    expect(cancelled).toEqual(["a"]);
    expect(state).toMatchObject({ text: "new text", runs: [], draftVersion: busy.draftVersion + 1, ...expected });
  });

  it("an account change forgets the text and everything chosen for it", () => {
    const { state, cancelled } = resetForAccount({ ...busy, quota: { remaining: 3 } });
    expect(cancelled).toEqual(["a"]);
    expect(state).toMatchObject({
      text: "",
      runs: [],
      manualSource: "",
      manualTarget: "",
      detection: null,
      status: "",
      captured: false,
      autoStart: false,
      quota: null,
    });
  });

  it("a capture's text waits for Enter, and goes with its capture", () => {
    const { state: taken, cancelled } = takeCapturedText(busy, "extracted", "已提取");
    expect(cancelled).toEqual(["a"]);
    expect(taken).toMatchObject({ text: "extracted", captured: true, manualSource: "", autoStart: false, status: "已提取" });
    expect(taken.draftVersion).toBe(busy.draftVersion + 1);
    expect(shouldAutoStart({ ...taken, detection: { text: "extracted", tag: "en" } })).toBe(false);

    const dropped = dropCapturedText(taken).state;
    expect(dropped).toMatchObject({ text: "", captured: false, draftVersion: taken.draftVersion + 1 });
    const typed = changeText(taken, "typed", "delivered").state;
    expect(dropCapturedText(typed).state).toBe(typed);
  });

  it.each<[Partial<PanelState>["guides"], string | null]>([
    [[], null],
    [["accessibility"], "accessibility"],
    [["accessibility", "screen"], "screen"],
  ])("guides %j show %j", (guides, shown) => {
    expect(shownGuide({ ...ready, guides: guides! })).toBe(shown);
  });

  it("a dictionary word form becomes English text that translates", () => {
    const { state } = takeWordForm(busy, "mornings");
    expect(state).toMatchObject({ text: "mornings", manualSource: "en", autoStart: true, runs: [] });
  });
});

describe("languages", () => {
  it("swap: the first translation becomes the text and the languages turn round", () => {
    const runs = [
      run("a", "official", { state: "failed", code: "timeout" }),
      run("b", "apple", { state: "completed", translation: "早上好", owner: null }),
    ];
    const { state } = swapDirection({ ...ready, runs });
    expect(state).toMatchObject({ text: "早上好", manualSource: "zh-Hans", manualTarget: "en", autoStart: true, runs: [] });
  });

  it("swap without a translation keeps the text and swaps the languages", () => {
    const { state } = swapDirection({ ...ready, runs: [run("a", "official", { state: "completed", translation: " ", owner: null })] });
    expect(state).toMatchObject({ text: "good morning", manualSource: "zh-Hans", manualTarget: "en" });
  });

  it("swap needs both languages", () => {
    const unknown = { ...ready, detection: null };
    expect(swapDirection(unknown).state).toBe(unknown);
  });

  it("a different manual source starts over; the same one changes nothing", () => {
    const state = { ...ready, runs: [run("a", "official")] };
    expect(chooseSource(state, "").state).toBe(state);
    const { state: chosen, cancelled } = chooseSource(state, "de");
    expect(chosen).toMatchObject({ manualSource: "de", runs: [], autoStart: true });
    expect(cancelled).toEqual(["a"]);
  });

  it.each([
    // last_manual with zh-Hans as the last target: picking it by hand keeps the target in effect.
    ["the same target in effect keeps the runs", "zh-Hans", 1, false],
    ["another target starts over", "ja", 0, true],
  ])("target: %s", (_, tag, runsLeft, autoStart) => {
    const state = { ...ready, runs: [run("a", "official", { state: "completed", translation: "早", owner: null })] };
    const { state: chosen } = chooseTarget(state, tag);
    expect(chosen.manualTarget).toBe(tag);
    expect(chosen.runs).toHaveLength(runsLeft);
    expect(chosen.autoStart).toBe(autoStart);
  });

  it("choosing the current manual target does nothing", () => {
    const state = { ...ready, manualTarget: "ja" };
    expect(chooseTarget(state, "ja").state).toBe(state);
  });
});

describe("loading", () => {
  it("the first load only fills in", () => {
    const { state, cancelled } = applyLoad({ ...INITIAL_PANEL_STATE, autoStart: "confirmed" }, FALLBACK_PREFERENCES, [], []);
    expect(state).toMatchObject({ loaded: true, services: [], autoStart: "confirmed" });
    expect(cancelled).toEqual([]);
  });

  it.each([
    ["the first load's failure", LOAD_FAILURES.first, ""],
    ["a reload's failure", LOAD_FAILURES.reload, ""],
    ["any other status", "已复制", "已复制"],
  ])("a load that succeeds after %s leaves the status %j", (_, status, left) => {
    expect(applyLoad({ ...ready, status }, FALLBACK_PREFERENCES, ready.services, []).state.status).toBe(left);
  });

  it.each([
    ["the same services keep the runs", ["official", "apple"], 1, "confirmed"],
    ["other services drop them", ["apple", "official"], 0, false],
    ["fewer services drop them", ["official"], 0, false],
  ] as const)("reload: %s", (_, services, runsLeft, autoStart) => {
    const state = { ...ready, autoStart: "confirmed" as const, runs: [run("a", "official")] };
    const { state: loaded } = applyLoad(state, FALLBACK_PREFERENCES, services, []);
    expect(loaded.runs).toHaveLength(runsLeft);
    expect(loaded.autoStart).toBe(autoStart);
  });
});
