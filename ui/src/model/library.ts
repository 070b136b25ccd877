// SPDX-License-Identifier: MIT
// The library view's state as plain data, and every change to it as a pure
// function: which entries are listed, how many are shown, which one is open,
// which panels are still drawn and what is selected.

export type LibraryKind = "favorite" | "recent";

export type LibraryEntry = Readonly<{ kind: LibraryKind; source: string; result: string; owner: string }>;

/** The JSON text of [source, result]: two translations of one source are two entries. */
export type EntryId = string & { readonly __brand: "EntryId" };

export type LibraryState = Readonly<{
  /** This page's entries in the library's order; null until the first read settles. */
  entries: readonly LibraryEntry[] | null;
  expanded: EntryId | null;
  /** Entries whose detail panel is in the page: the open one, and closed ones still sliding shut. */
  drawn: readonly EntryId[];
  /** Null outside selection mode. */
  selection: readonly EntryId[] | null;
  busy: boolean;
  notice: string;
  shown: number;
}>;

export const PAGE_SIZE = 20;

export const LIBRARY_NOTICES = {
  loadFailed: "无法读取记录，请重试。",
  deleteFavoritesFailed: "无法删除收藏，请重试。",
  deleteRecentFailed: "无法删除记录，请重试。",
  clearFailed: "无法清除记录，请重试。",
} as const;

export const INITIAL_LIBRARY_STATE: LibraryState = {
  entries: null,
  expanded: null,
  drawn: [],
  selection: null,
  busy: false,
  notice: "",
  shown: PAGE_SIZE,
};

export function entryId(entry: Pick<LibraryEntry, "source" | "result">): EntryId {
  return JSON.stringify([entry.source, entry.result]) as EntryId;
}

/** The entries of a `library` list answer, of both kinds; anything malformed is left out. */
export function parseLibraryEntries(answer: unknown): LibraryEntry[] {
  if (!Array.isArray(answer)) return [];
  return answer.filter(
    (entry): entry is LibraryEntry =>
      typeof entry === "object" &&
      entry !== null &&
      (entry.kind === "favorite" || entry.kind === "recent") &&
      typeof entry.source === "string" &&
      typeof entry.result === "string" &&
      typeof entry.owner === "string",
  );
}

/** The entries of one kind from a `library` answer; anything malformed is left out. */
export function entriesOfKind(answer: unknown, kind: LibraryKind): LibraryEntry[] {
  return parseLibraryEntries(answer).filter((entry) => entry.kind === kind);
}

/** The owner the program must still see for a change to go through: that of the first entry. */
export function expectedOwner(state: LibraryState): string | undefined {
  return state.entries?.[0]?.owner;
}

/**
 * A read's answer. The shown count keeps at least one page and never passes
 * the list unless the list is shorter than a page; the selection keeps only
 * listed entries, and an empty list leaves selection mode. A read failure's
 * notice is over once a read succeeds; other notices stay.
 */
export function applyEntries(state: LibraryState, entries: readonly LibraryEntry[]): LibraryState {
  const listed = new Set(entries.map(entryId));
  const selection = entries.length === 0 ? null : (state.selection?.filter((id) => listed.has(id)) ?? null);
  return {
    ...state,
    entries,
    selection,
    notice: state.notice === LIBRARY_NOTICES.loadFailed ? "" : state.notice,
    shown: Math.min(Math.max(state.shown, PAGE_SIZE), Math.max(entries.length, PAGE_SIZE)),
  };
}

/** A failed read keeps what is shown (an empty list when nothing was) and says so. */
export function readFailed(state: LibraryState): LibraryState {
  return { ...state, entries: state.entries ?? [], notice: LIBRARY_NOTICES.loadFailed };
}

/** One more page, up to the whole list; never fewer than already shown. */
export function showMore(state: LibraryState): LibraryState {
  const count = state.entries?.length ?? 0;
  const shown = Math.max(state.shown, Math.min(state.shown + PAGE_SIZE, count));
  return shown === state.shown ? state : { ...state, shown };
}

export function shownEntries(state: LibraryState): readonly LibraryEntry[] {
  return (state.entries ?? []).slice(0, state.shown);
}

export function hasMore(state: LibraryState): boolean {
  return (state.entries?.length ?? 0) > state.shown;
}

/**
 * A click on a row outside selection mode. Opening an entry whose panel is
 * not drawn yet only draws it (closed): `openNextFrame` is then true, and
 * the caller opens it with `expand` a frame later so that it slides open.
 */
export function toggleEntry(state: LibraryState, id: EntryId): { state: LibraryState; openNextFrame: boolean } {
  if (state.expanded === id) return { state: { ...state, expanded: null }, openNextFrame: false };
  if (state.drawn.includes(id)) return { state: { ...state, expanded: id }, openNextFrame: false };
  return { state: { ...state, expanded: null, drawn: [...state.drawn, id] }, openNextFrame: true };
}

/** Opens a drawn entry; nothing when it has been taken out of the page meanwhile. */
export function expand(state: LibraryState, id: EntryId): LibraryState {
  return state.drawn.includes(id) ? { ...state, expanded: id } : state;
}

/** A closed panel has finished sliding shut and leaves the page; the open one stays. */
export function undraw(state: LibraryState, id: EntryId): LibraryState {
  if (state.expanded === id || !state.drawn.includes(id)) return state;
  return { ...state, drawn: state.drawn.filter((drawn) => drawn !== id) };
}

/** Without motion nothing slides shut: only the open panel stays in the page. */
export function withoutClosedPanels(state: LibraryState): LibraryState {
  if (state.drawn.every((id) => id === state.expanded)) return state;
  return { ...state, drawn: state.expanded === null ? [] : [state.expanded] };
}

export function startSelection(state: LibraryState): LibraryState {
  return { ...state, selection: [], expanded: null };
}

export function leaveSelection(state: LibraryState): LibraryState {
  return { ...state, selection: null };
}

export function toggleSelected(state: LibraryState, id: EntryId): LibraryState {
  if (state.selection === null) return state;
  const selection = state.selection.includes(id)
    ? state.selection.filter((selected) => selected !== id)
    : [...state.selection, id];
  return { ...state, selection };
}

/** "全选收藏" ticks every listed entry, or none. */
export function selectAll(state: LibraryState, all: boolean): LibraryState {
  if (state.selection === null) return state;
  return { ...state, selection: all ? (state.entries ?? []).map(entryId) : [] };
}

export type SelectAllMark = "checked" | "mixed" | "unchecked";

/** The "全选收藏" box: ticked when every listed entry is selected, mixed when some are. */
export function selectAllMark(state: LibraryState): SelectAllMark {
  const entries = state.entries ?? [];
  const selected = new Set(state.selection ?? []);
  const count = entries.filter((entry) => selected.has(entryId(entry))).length;
  if (count === 0) return "unchecked";
  return count === entries.length ? "checked" : "mixed";
}

/** The [source, result] pairs of the selected entries, in list order. */
export function selectedPairs(state: LibraryState): [string, string][] {
  const selected = new Set(state.selection ?? []);
  return (state.entries ?? []).filter((entry) => selected.has(entryId(entry))).map((entry) => [entry.source, entry.result]);
}

/** After a deletion or clearing went through; the list itself follows on the change event. */
export function changeDone(state: LibraryState): LibraryState {
  return { ...state, busy: false, expanded: null, drawn: [], selection: null, notice: "" };
}

export function changeFailed(state: LibraryState, notice: string): LibraryState {
  return { ...state, busy: false, notice };
}
