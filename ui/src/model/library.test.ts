// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import {
  applyEntries,
  changeDone,
  entriesOfKind,
  entryId,
  expand,
  expectedOwner,
  hasMore,
  INITIAL_LIBRARY_STATE,
  readFailed,
  selectAll,
  selectAllMark,
  selectedPairs,
  showMore,
  shownEntries,
  startSelection,
  toggleEntry,
  toggleSelected,
  undraw,
  withoutClosedPanels,
  type LibraryEntry,
  type LibraryState,
} from "./library";

function entries(count: number, kind: LibraryEntry["kind"] = "recent"): LibraryEntry[] {
  return Array.from({ length: count }, (_, i) => ({ kind, source: `source ${i}`, result: `result ${i}`, owner: "local" }));
}

const loaded = (count: number, from: LibraryState = INITIAL_LIBRARY_STATE) => applyEntries(from, entries(count));

describe("entries", () => {
  it("tells entries apart by source and translation together", () => {
    const a = { source: "bank", result: "银行" };
    const b = { source: "bank", result: "河岸" };
    expect(entryId(a)).not.toBe(entryId(b));
    expect(entryId(a)).toBe(entryId({ ...a }));
    // Joining the texts with a separator would confuse these two.
    expect(entryId({ source: "a,b", result: "c" })).not.toBe(entryId({ source: "a", result: "b,c" }));
  });

  it("keeps the entries of the page's kind, in the library's order, and drops malformed ones", () => {
    const answer = [
      { kind: "recent", source: "one", result: "一", owner: "local" },
      { kind: "favorite", source: "two", result: "二", owner: "local" },
      { kind: "recent", source: "three", result: 3, owner: "local" },
      null,
      { kind: "recent", source: "four", result: "四", owner: "local" },
    ];
    expect(entriesOfKind(answer, "recent").map((entry) => entry.source)).toEqual(["one", "four"]);
    expect(entriesOfKind(answer, "favorite").map((entry) => entry.source)).toEqual(["two"]);
    expect(entriesOfKind(null, "recent")).toEqual([]);
  });

  it("expects the owner of the first entry, none for an empty list", () => {
    const list = [{ kind: "favorite", source: "a", result: "b", owner: "account:7" }] as const;
    expect(expectedOwner(applyEntries(INITIAL_LIBRARY_STATE, list))).toBe("account:7");
    expect(expectedOwner(loaded(0))).toBeUndefined();
  });
});

describe("paging", () => {
  it("shows 45 entries a page at a time: 20, 40, 45", () => {
    let state = loaded(45);
    const counts = [shownEntries(state).length];
    while (hasMore(state)) {
      state = showMore(state);
      counts.push(shownEntries(state).length);
    }
    expect(counts).toEqual([20, 40, 45]);
    expect(showMore(state)).toBe(state);
  });

  it("keeps at least one page and at most the larger of the list and a page on every read", () => {
    const cases = [
      { shown: 20, count: 45, expected: 20 },
      { shown: 40, count: 45, expected: 40 },
      { shown: 45, count: 30, expected: 30 },
      { shown: 45, count: 5, expected: 20 },
      { shown: 60, count: 0, expected: 20 },
      { shown: 7, count: 100, expected: 20 },
    ];
    for (const { shown, count, expected } of cases) {
      expect(loaded(count, { ...INITIAL_LIBRARY_STATE, shown }).shown, `${shown} shown, ${count} listed`).toBe(expected);
    }
  });

  it("never shows fewer after asking for more on a short list", () => {
    expect(showMore(loaded(5)).shown).toBe(20);
  });
});

describe("reads", () => {
  it("leaves selection mode when the list becomes empty and keeps only listed entries selected", () => {
    const selecting = toggleSelected(toggleSelected(startSelection(loaded(3)), entryId(entries(3)[0]!)), entryId(entries(3)[2]!));
    expect(applyEntries(selecting, entries(2)).selection).toEqual([entryId(entries(3)[0]!)]);
    expect(applyEntries(selecting, []).selection).toBeNull();
  });

  it("keeps the entries shown when a read fails, or shows an empty list", () => {
    const shown = loaded(3);
    expect(readFailed(shown).entries).toBe(shown.entries);
    expect(readFailed(shown).notice).toBe("无法读取记录，请重试。");
    expect(readFailed(INITIAL_LIBRARY_STATE).entries).toEqual([]);
  });

  it("a read that succeeds again ends the read failure's notice, and only that one", () => {
    expect(applyEntries(readFailed(loaded(3)), entries(2)).notice).toBe("");
    const deleteFailed = { ...loaded(3), notice: "无法删除收藏，请重试。" };
    expect(applyEntries(deleteFailed, entries(3)).notice).toBe("无法删除收藏，请重试。");
  });
});

describe("expanding", () => {
  const [a, b] = entries(2).map(entryId) as [ReturnType<typeof entryId>, ReturnType<typeof entryId>];

  it("draws a new panel closed first, then opens it", () => {
    const drawn = toggleEntry(loaded(2), a);
    expect(drawn.openNextFrame).toBe(true);
    expect(drawn.state).toMatchObject({ expanded: null, drawn: [a] });
    expect(expand(drawn.state, a)).toMatchObject({ expanded: a, drawn: [a] });
  });

  it("opens a panel still in the page at once, and keeps one entry open at a time", () => {
    const openA = expand(toggleEntry(loaded(2), a).state, a);
    const toB = toggleEntry(openA, b);
    expect(toB.state).toMatchObject({ expanded: null, drawn: [a, b] });
    const openB = expand(toB.state, b);
    const backToA = toggleEntry(openB, a);
    expect(backToA).toEqual({ state: { ...openB, expanded: a }, openNextFrame: false });
  });

  it("removes a panel once it has closed, never the open one, and opens nothing taken away meanwhile", () => {
    const openA = expand(toggleEntry(loaded(2), a).state, a);
    expect(undraw(openA, a)).toBe(openA);
    const closed = toggleEntry(openA, a).state;
    expect(undraw(closed, a).drawn).toEqual([]);
    const pending = toggleEntry(loaded(2), b).state;
    const reset = changeDone(pending);
    expect(expand(reset, b).expanded).toBeNull();
  });

  it("keeps only the open panel when nothing may slide", () => {
    const openB = expand(toggleEntry(toggleEntry(loaded(2), a).state, b).state, b);
    expect(openB.drawn).toEqual([a, b]);
    const settled = withoutClosedPanels(openB);
    expect(settled.drawn).toEqual([b]);
    expect(withoutClosedPanels(settled)).toBe(settled);
    expect(withoutClosedPanels(toggleEntry(openB, b).state).drawn).toEqual([]);
  });
});

describe("selection", () => {
  const list = entries(3, "favorite");
  const ids = list.map(entryId);
  const selecting = startSelection(applyEntries(INITIAL_LIBRARY_STATE, list));

  it("marks select-all unchecked, mixed or checked", () => {
    expect(selectAllMark(selecting)).toBe("unchecked");
    expect(selectAllMark(toggleSelected(selecting, ids[1]!))).toBe("mixed");
    expect(selectAllMark(selectAll(selecting, true))).toBe("checked");
    expect(selectAllMark(selectAll(selectAll(selecting, true), false))).toBe("unchecked");
  });

  it("toggles rows and hands over the selected pairs in list order", () => {
    const state = toggleSelected(toggleSelected(toggleSelected(selecting, ids[2]!), ids[0]!), ids[2]!);
    expect(state.selection).toEqual([ids[0]]);
    expect(selectedPairs(toggleSelected(state, ids[2]!))).toEqual([
      ["source 0", "result 0"],
      ["source 2", "result 2"],
    ]);
  });

  it("closes the open entry when selection starts, and resets everything after a change", () => {
    const open = expand(toggleEntry(applyEntries(INITIAL_LIBRARY_STATE, list), ids[0]!).state, ids[0]!);
    expect(startSelection(open)).toMatchObject({ expanded: null, selection: [] });
    const done = changeDone({ ...selectAll(startSelection(open), true), busy: true, notice: "x" });
    expect(done).toMatchObject({ expanded: null, drawn: [], selection: null, busy: false, notice: "" });
  });
});
