// SPDX-License-Identifier: MIT
// The capture editor's undo history: every change appends a state after the
// current one, dropping what was undone, and only the newest states are kept.

import type { Mark, Rect } from "../capture/marks";

/** What the editor draws: the marks, in order, and the crop in whole image pixels. */
export type EditorState = Readonly<{ marks: readonly Mark[]; crop: Rect | null }>;

export type History = Readonly<{ states: readonly EditorState[]; index: number }>;

export const HISTORY_LIMIT = 80;

export const BLANK_STATE: EditorState = { marks: [], crop: null };

export function newHistory(): History {
  return { states: [BLANK_STATE], index: 0 };
}

export function currentState(history: History): EditorState {
  return history.states[history.index]!;
}

/** `state` becomes the current state; the oldest states go beyond the limit. */
export function record(history: History, state: EditorState): History {
  const states = [...history.states.slice(0, history.index + 1), state].slice(-HISTORY_LIMIT);
  return { states, index: states.length - 1 };
}

/** A change to the current state's marks, recorded. */
export function recordMarks(history: History, marks: readonly Mark[]): History {
  return record(history, { ...currentState(history), marks });
}

export const canUndo = (history: History): boolean => history.index > 0;
export const canRedo = (history: History): boolean => history.index < history.states.length - 1;

export function undo(history: History): History {
  return canUndo(history) ? { ...history, index: history.index - 1 } : history;
}

export function redo(history: History): History {
  return canRedo(history) ? { ...history, index: history.index + 1 } : history;
}
