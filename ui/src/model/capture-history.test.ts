// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { newMark } from "../capture/marks";
import { canRedo, canUndo, currentState, HISTORY_LIMIT, newHistory, record, recordMarks, redo, undo } from "./capture-history";

const mark = (n: number) => newMark("rect", { id: `m${n}`, points: [{ x: n, y: n }, { x: n + 5, y: n + 5 }] });

describe("editor history", () => {
  it("starts with no marks and no crop, at both ends", () => {
    const history = newHistory();
    expect(currentState(history)).toEqual({ marks: [], crop: null });
    expect([canUndo(history), canRedo(history)]).toEqual([false, false]);
    expect(undo(history)).toBe(history);
    expect(redo(history)).toBe(history);
  });

  it("undo after 81 changes reaches only the 80 most recent states", () => {
    let history = newHistory();
    for (let n = 1; n <= 81; n++) history = recordMarks(history, [...currentState(history).marks, mark(n)]);
    expect(history.states).toHaveLength(HISTORY_LIMIT);
    while (canUndo(history)) history = undo(history);
    expect(currentState(history).marks.map((m) => m.id)).toEqual(Array.from({ length: 2 }, (_, i) => `m${i + 1}`));
    let redone = 0;
    while (canRedo(history)) (history = redo(history)), redone++;
    expect(redone).toBe(HISTORY_LIMIT - 1);
    expect(currentState(history).marks).toHaveLength(81);
  });

  it("a change after undoing drops the undone states", () => {
    let history = recordMarks(recordMarks(newHistory(), [mark(1)]), [mark(1), mark(2)]);
    history = record(undo(history), { marks: [mark(1)], crop: { x: 1, y: 2, width: 3, height: 4 } });
    expect(canRedo(history)).toBe(false);
    expect(history.states).toHaveLength(3);
    expect(currentState(undo(history))).toEqual({ marks: [mark(1)], crop: null });
  });

  it("marks recorded after a crop keep it; undoing the crop keeps the marks made before", () => {
    const crop = { x: 10, y: 10, width: 50, height: 40 };
    let history = recordMarks(newHistory(), [mark(1)]);
    history = record(history, { ...currentState(history), crop });
    history = recordMarks(history, [mark(1), mark(30)]);
    expect(currentState(history)).toEqual({ marks: [mark(1), mark(30)], crop });
    expect(currentState(undo(undo(history)))).toEqual({ marks: [mark(1)], crop: null });
  });
});
