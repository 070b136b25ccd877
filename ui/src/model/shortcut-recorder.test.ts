// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import {
  clearRecorder,
  endRecording,
  finishSave,
  IDLE_RECORDER,
  keyDownStroke,
  keyUpStroke,
  receiveStroke,
  RECORDER_MESSAGES,
  resetRecorder,
  startRecording,
  type KeyEventLike,
  type RecorderState,
  type Stroke,
} from "./shortcut-recorder";

// The clipboard field: the other two are the selection and capture shortcuts.
const OTHERS = ["Alt+Shift+KeyT", "Alt+Shift+S"];
const RECORDING = startRecording(IDLE_RECORDER).state;
const down = (binding: string): Stroke => ({ binding, release: false });
const up = (binding: string): Stroke => ({ binding, release: true });

/** Feeds strokes to a fresh recording; gives the last step. */
function record(...strokes: Stroke[]) {
  let step = { state: RECORDING } as ReturnType<typeof receiveStroke>;
  for (const stroke of strokes) step = receiveStroke(step.state, stroke, OTHERS);
  return step;
}

describe("strokes", () => {
  it.each([
    ["a partial stroke is shown and clears the status", [down("Option+")], "Option+", false, false, ""],
    ["nothing held at all", [down("Option+"), up("")], "", false, false, ""],
    ["a whole free combination", [down("Option+"), down("Option+Shift+"), down("Option+Shift+K")], "Option+Shift+K", true, false, ""],
    ["releasing Shift while waiting for the key leaves Option", [down("Option+Shift+"), up("Option+")], "Option+", false, false, ""],
    ["a release after a whole combination is ignored", [down("Option+Shift+K"), up("Option+")], "Option+Shift+K", true, false, undefined],
    ["a key-down after a whole combination replaces it", [down("Option+Shift+K"), down("Option+")], "Option+", false, false, ""],
    ["no modifier", [down("Q")], "Q", true, true, RECORDER_MESSAGES.invalid],
    ["a key that cannot be bound", [down("Option+Enter")], "Option+Enter", true, true, RECORDER_MESSAGES.invalid],
    ["a key the program cannot name", [down("Control+?")], "Control+?", true, true, RECORDER_MESSAGES.invalid],
    ["F13", [down("Option+F13")], "Option+F13", true, true, RECORDER_MESSAGES.invalid],
    ["another shortcut's combination", [down("Option+Shift+T")], "Option+Shift+T", true, true, RECORDER_MESSAGES.conflict],
    ["another shortcut's combination in another order", [down("Shift+Option+S")], "Shift+Option+S", true, true, RECORDER_MESSAGES.conflict],
    ["a reserved combination", [down("Command+Q")], "Command+Q", true, true, RECORDER_MESSAGES.conflict],
    ["pasting with Ctrl, which every program here uses", [down("Control+V")], "Control+V", true, true, RECORDER_MESSAGES.conflict],
    ["a partial stroke after a refusal clears it", [down("Command+Q"), down("Command+")], "Command+", false, false, ""],
  ])("%s", (_, strokes, pending, complete, invalid, status) => {
    const step = record(...(strokes as Stroke[]));
    expect(step.state).toMatchObject({ pending, complete, invalid });
    expect(step.status).toBe(status);
    expect(step.shake === true).toBe(invalid);
  });

  it("ignores strokes while not recording", () => {
    expect(receiveStroke(IDLE_RECORDER, down("Option+K"), OTHERS).state).toBe(IDLE_RECORDER);
  });

  it("refuses in the names this keyboard gives its keys", () => {
    expect(RECORDER_MESSAGES.invalid).toContain("Ctrl、Alt、Shift 或 Super");
    for (const text of Object.values(RECORDER_MESSAGES)) expect(text).not.toMatch(/Control|Option|Command|⌘|⌥|⌃/);
  });

  it("starting again clears a refused stroke", () => {
    const refused = record(down("Command+Q")).state;
    expect(startRecording(refused)).toEqual({ state: RECORDING, status: "" });
  });
});

describe("ending a recording", () => {
  const after = (...strokes: Stroke[]) => endRecording(record(...strokes).state, "Alt+Shift+V");

  it("saves a whole accepted combination, busy until the save settles", () => {
    const step = after(down("Option+Shift+K"));
    expect(step.save).toBe("Option+Shift+K");
    expect(step.state).toMatchObject({ recording: false, busy: true, pending: "Option+Shift+K" });
    expect(finishSave(step.state, true)).toEqual({ state: IDLE_RECORDER });
  });

  it.each([
    ["a partial stroke", [down("Option+Shift+")]],
    ["a refused stroke", [down("Option+Shift+T")]],
    ["the current value again", [down("Shift+Option+V")]],
    ["nothing", []],
  ])("drops %s", (_, strokes) => {
    const step = after(...(strokes as Stroke[]));
    expect(step.save).toBeUndefined();
    expect(step.state).toMatchObject({ recording: false, busy: false, pending: "", complete: false });
  });

  it("a field that is not recording keeps its save running", () => {
    const busy = after(down("Option+Shift+K")).state;
    expect(endRecording(busy, "Alt+Shift+V")).toEqual({ state: busy });
  });

  it("a save the program refused marks the field", () => {
    const busy = after(down("Option+Shift+K")).state;
    const step = finishSave(busy, false);
    expect(step.state).toEqual({ ...IDLE_RECORDER, invalid: true });
    expect(step.status).toBe(RECORDER_MESSAGES.notSaved);
    expect(step.shake).toBe(true);
  });
});

describe("reset and clear", () => {
  it.each<[string, string, string[], Partial<RecorderState>, string | undefined, string | undefined]>([
    ["saves the default", "Option+K", OTHERS, { busy: true }, "Alt+Shift+V", undefined],
    ["does nothing at the default", "Shift+Alt+V", OTHERS, { busy: false }, undefined, undefined],
    ["refuses a default another shortcut holds", "Option+K", ["Option+Shift+V", ""], { invalid: true }, undefined, RECORDER_MESSAGES.defaultTaken],
  ])("reset %s", (_, value, others, state, save, status) => {
    const step = resetRecorder(value, "Alt+Shift+V", others);
    expect(step.state).toMatchObject({ ...state, recording: false });
    expect(step.save).toBe(save);
    expect(step.status).toBe(status);
  });

  it("clear saves the empty value", () => {
    expect(clearRecorder()).toEqual({ state: { ...IDLE_RECORDER, busy: true }, save: "" });
  });
});

describe("key events", () => {
  const key = (code: string, held: Partial<KeyEventLike> = {}): KeyEventLike => ({
    code,
    repeat: false,
    ctrlKey: false,
    altKey: false,
    shiftKey: false,
    metaKey: false,
    ...held,
  });

  it.each([
    ["Alt pressed", key("AltLeft", { altKey: true }), true, "Option+"],
    ["Shift pressed under Alt, its own flag missing", key("ShiftLeft", { altKey: true }), true, "Option+Shift+"],
    ["a letter", key("KeyT", { altKey: true, shiftKey: true }), true, "Option+Shift+T"],
    ["a digit", key("Digit1", { ctrlKey: true, metaKey: true }), true, "Control+Command+1"],
    ["Command+Q", key("KeyQ", { metaKey: true }), true, "Command+Q"],
    ["a function key", key("F5", { ctrlKey: true }), true, "Control+F5"],
    ["Space", key("Space", { altKey: true }), true, "Option+Space"],
    ["Tab with Control", key("Tab", { ctrlKey: true }), true, "Control+Tab"],
    ["a key without modifiers", key("KeyA"), true, "A"],
    ["Enter", key("Enter", { altKey: true }), true, "Option+Enter"],
  ])("key-down: %s", (_, event, consume, binding) => {
    expect(keyDownStroke(event)).toEqual({ consume, stroke: { binding, release: false } });
  });

  it.each([
    ["a plain Tab moves the focus", key("Tab"), false],
    ["Shift+Tab moves the focus back", key("Tab", { shiftKey: true }), false],
    ["an auto-repeat is consumed without a stroke", key("KeyT", { altKey: true, repeat: true }), true],
  ])("key-down: %s", (_, event, consume) => {
    expect(keyDownStroke(event)).toEqual({ consume, stroke: null });
  });

  it.each([
    ["Shift let go under Alt", key("ShiftLeft", { altKey: true, shiftKey: true }), "Option+"],
    ["the last modifier let go", key("AltRight"), ""],
  ])("key-up: %s", (_, event, binding) => {
    expect(keyUpStroke(event)).toEqual({ binding, release: true });
  });

  it("a letter's key-up gives nothing", () => {
    expect(keyUpStroke(key("KeyT", { altKey: true }))).toBeNull();
  });
});
