// SPDX-License-Identifier: MIT
// The rules of a shortcut field that records a new combination: which key
// events become strokes, which strokes are shown, refused or kept, and what
// is saved when recording ends. Pure; the field applies each step's state,
// status text and shake.

import { DESKTOP_WORDS } from "./desktop-words";
import { isReservedShortcut, sameShortcut } from "./shortcut";

/** "Option+Shift+T", or a partial "Option+Shift+" / "" while the key is still missing. */
export type Stroke = Readonly<{ binding: string; release: boolean }>;

export type RecorderState = Readonly<{
  recording: boolean;
  /** Shown instead of the value while recording or saving. */
  pending: string;
  /** The pending stroke is a whole combination (it does not end in "+"). */
  complete: boolean;
  invalid: boolean;
  /** A save of the pending stroke is running. */
  busy: boolean;
}>;

/**
 * One step of the field. `status` is the page's new status text when the
 * step sets it ("" clears it); `shake` asks for the refusal shake; `save` is
 * the value to store now.
 */
export type RecorderStep = Readonly<{ state: RecorderState; status?: string; shake?: true; save?: string }>;

export const RECORDER_MESSAGES = {
  invalid: DESKTOP_WORDS.recorderInvalid.text,
  conflict: "与 Quilo 的其他快捷键冲突，请换一个组合。",
  notSaved: "快捷键未保存，组合可能已被占用。",
  defaultTaken: "默认组合已被另一个快捷键使用。",
} as const;

export const IDLE_RECORDER: RecorderState = { recording: false, pending: "", complete: false, invalid: false, busy: false };

const BINDABLE = /^((Control|Option|Shift|Command)\+)+([A-Z]|[0-9]|F([1-9]|1[0-2])|Space|Tab)$/;

function refuse(state: RecorderState, status: string): RecorderStep {
  return { state: { ...state, invalid: true }, status, shake: true };
}

/** Focus or a click: a fresh, empty recording (the caller tells the program when `recording` was false). */
export function startRecording(state: RecorderState): RecorderStep {
  return { state: { ...state, recording: true, pending: "", complete: false, invalid: false }, status: "" };
}

/**
 * A stroke from the field's own keys or from the program's recorder. `others`
 * are the two other shortcuts, which the new one may not repeat.
 */
export function receiveStroke(state: RecorderState, stroke: Stroke, others: readonly string[]): RecorderStep {
  if (!state.recording) return { state };
  // Letting go of the keys after a whole combination keeps that combination.
  if (stroke.release && state.complete) return { state };
  const { binding } = stroke;
  if (binding === "" || binding.endsWith("+")) {
    return { state: { ...state, pending: binding, complete: false, invalid: false }, status: "" };
  }
  const shown: RecorderState = { ...state, pending: binding, complete: true, invalid: false };
  if (!BINDABLE.test(binding)) return refuse(shown, RECORDER_MESSAGES.invalid);
  if (isReservedShortcut(binding) || others.some((other) => sameShortcut(other, binding))) {
    return refuse(shown, RECORDER_MESSAGES.conflict);
  }
  return { state: shown, status: "" };
}

/**
 * Leaving the field. A whole, accepted stroke that differs from `value` is
 * saved (the field stays busy until `finishSave`); anything else is dropped.
 */
export function endRecording(state: RecorderState, value: string): RecorderStep {
  // A field that was not recording (disabled while saving, say) has nothing to end.
  if (!state.recording) return { state };
  const keep = state.complete && !state.invalid && !sameShortcut(state.pending, value);
  if (keep) return { state: { ...state, recording: false, busy: true }, save: state.pending };
  return { state: { ...state, recording: false, pending: "", complete: false } };
}

/** The save of `endRecording`, `resetRecorder` or `clearRecorder` has settled. */
export function finishSave(state: RecorderState, saved: boolean): RecorderStep {
  const settled: RecorderState = { ...state, busy: false, pending: "", complete: false };
  return saved ? { state: settled } : refuse(settled, RECORDER_MESSAGES.notSaved);
}

/** "重置": back to the default, unless another shortcut already holds it. */
export function resetRecorder(value: string, fallback: string, others: readonly string[]): RecorderStep {
  if (others.some((other) => sameShortcut(other, fallback))) return refuse(IDLE_RECORDER, RECORDER_MESSAGES.defaultTaken);
  if (sameShortcut(value, fallback)) return { state: IDLE_RECORDER };
  return { state: { ...IDLE_RECORDER, busy: true }, save: fallback };
}

/** "清除": the shortcut is switched off. */
export function clearRecorder(): RecorderStep {
  return { state: { ...IDLE_RECORDER, busy: true }, save: "" };
}

/** The key-event fields the recorder reads (a KeyboardEvent has them all). */
export type KeyEventLike = Readonly<{
  code: string;
  repeat: boolean;
  ctrlKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
  metaKey: boolean;
}>;

const MODIFIER_CODES: Readonly<Record<string, "Control" | "Option" | "Shift" | "Command">> = {
  ControlLeft: "Control",
  ControlRight: "Control",
  AltLeft: "Option",
  AltRight: "Option",
  ShiftLeft: "Shift",
  ShiftRight: "Shift",
  MetaLeft: "Command",
  MetaRight: "Command",
  OSLeft: "Command",
  OSRight: "Command",
};

function heldModifiers(event: KeyEventLike, without?: string): string {
  const held = [
    event.ctrlKey && "Control",
    event.altKey && "Option",
    event.shiftKey && "Shift",
    event.metaKey && "Command",
  ].filter((modifier): modifier is string => modifier !== false && modifier !== without);
  return held.map((modifier) => `${modifier}+`).join("");
}

/**
 * What a key-down in the field does. A plain Tab (Shift at most) is left to
 * move the focus (`consume` false); every other key is consumed, and gives a
 * stroke unless it is an auto-repeat.
 */
export function keyDownStroke(event: KeyEventLike): { consume: boolean; stroke: Stroke | null } {
  if (event.code === "Tab" && !event.ctrlKey && !event.metaKey && !event.altKey) return { consume: false, stroke: null };
  if (event.repeat) return { consume: true, stroke: null };
  const modifier = MODIFIER_CODES[event.code];
  // Not every system sets a modifier's own flag on its key-down: add it by name.
  const modifiers = modifier ? heldModifiersWith(event, modifier) : heldModifiers(event);
  const key = modifier ? "" : event.code.replace(/^Key(?=[A-Z]$)/, "").replace(/^Digit(?=[0-9]$)/, "");
  return { consume: true, stroke: { binding: modifiers + key, release: false } };
}

function heldModifiersWith(event: KeyEventLike, pressed: string): string {
  return heldModifiers({
    ...event,
    ctrlKey: event.ctrlKey || pressed === "Control",
    altKey: event.altKey || pressed === "Option",
    shiftKey: event.shiftKey || pressed === "Shift",
    metaKey: event.metaKey || pressed === "Command",
  });
}

/** A modifier let go: the modifiers still held and no key. Other key-ups give nothing. */
export function keyUpStroke(event: KeyEventLike): Stroke | null {
  const modifier = MODIFIER_CODES[event.code];
  if (!modifier) return null;
  return { binding: heldModifiers(event, modifier), release: true };
}
