// SPDX-License-Identifier: MIT
// One library page's store: reads the page's entries, follows the program's
// events and the window's focus, and carries out deletions and clearing.
// Every decision about the state is a pure function of model/library.

import { useCallback, useEffect, useRef, useState } from "preact/hooks";
import { invoke, listen } from "../bridge";
import { prefersReducedMotion } from "../components/motion";
import {
  applyEntries,
  changeDone,
  changeFailed,
  entriesOfKind,
  expand,
  expectedOwner,
  INITIAL_LIBRARY_STATE,
  LIBRARY_NOTICES,
  readFailed,
  selectedPairs,
  toggleEntry,
  withoutClosedPanels,
  type EntryId,
  type LibraryKind,
  type LibraryState,
} from "../model/library";

/** A `library` change: what to do, and to which pairs. */
type LibraryChange = Readonly<{ action: string; selected?: readonly (readonly [string, string])[] }>;

const CHANGE_EVENT: Record<LibraryKind, string> = { favorite: "favorites-changed", recent: "history-changed" };

/**
 * The page's state and what can be done to it. `onReset` runs after an
 * account change has emptied the page (the view scrolls back to the top).
 */
export function useLibrary(kind: LibraryKind, onReset: () => void) {
  const [state, setState] = useState<LibraryState>(INITIAL_LIBRARY_STATE);
  // Actions read the latest state, not the one of the render that made them.
  const current = useRef(state);
  const latestRead = useRef(0);
  const resetRef = useRef(onReset);
  resetRef.current = onReset;

  const apply = useCallback((change: (state: LibraryState) => LibraryState) => {
    const next = change(current.current);
    // Without motion no closing transition runs to its end, so nothing else would take a closed panel away.
    current.current = prefersReducedMotion() ? withoutClosedPanels(next) : next;
    setState(current.current);
  }, []);

  const read = useCallback(async () => {
    const mine = ++latestRead.current;
    try {
      const entries = await invoke("library", { action: "list" });
      if (mine === latestRead.current) apply((state) => applyEntries(state, entriesOfKind(entries, kind)));
    } catch {
      if (mine === latestRead.current) apply(readFailed);
    }
  }, [kind, apply]);

  useEffect(() => {
    const refresh = () => void read();
    const unlistenChange = listen(CHANGE_EVENT[kind], refresh);
    const unlistenAccount = listen("account-changed", () => {
      apply(() => INITIAL_LIBRARY_STATE);
      resetRef.current();
      refresh();
    });
    window.addEventListener("focus", refresh);
    refresh();
    return () => {
      // Answers still on their way belong to a page that is gone.
      latestRead.current++;
      unlistenChange();
      unlistenAccount();
      window.removeEventListener("focus", refresh);
    };
  }, [kind, read, apply]);

  /** Expands or folds an entry (one open at a time); a new panel slides open from its first frame. */
  const toggle = useCallback(
    (id: EntryId) => {
      const still = prefersReducedMotion();
      const { state: next, openNextFrame } = toggleEntry(current.current, id);
      // Without motion there is nothing to slide open: it opens at once.
      apply(() => (openNextFrame && still ? expand(next, id) : next));
      if (openNextFrame && !still) requestAnimationFrame(() => apply((state) => expand(state, id)));
    },
    [apply],
  );

  /** Runs one change at a time; the list itself follows through the change event. */
  const change = useCallback(
    async (args: LibraryChange, failure: string) => {
      if (current.current.busy) return;
      apply((state) => ({ ...state, busy: true }));
      try {
        await invoke("library", { ...args, expectedOwner: expectedOwner(current.current) });
        apply(changeDone);
      } catch {
        apply((state) => changeFailed(state, failure));
      }
    },
    [apply],
  );

  const deleteAction = kind === "favorite" ? "delete_favorites" : "delete_recent";
  const deleteFailure = kind === "favorite" ? LIBRARY_NOTICES.deleteFavoritesFailed : LIBRARY_NOTICES.deleteRecentFailed;

  const deleteEntry = useCallback(
    (source: string, result: string) => change({ action: deleteAction, selected: [[source, result]] }, deleteFailure),
    [change, deleteAction, deleteFailure],
  );

  const deleteSelected = useCallback(
    () => change({ action: deleteAction, selected: selectedPairs(current.current) }, deleteFailure),
    [change, deleteAction, deleteFailure],
  );

  const clearHistory = useCallback(() => change({ action: "clear_recent" }, LIBRARY_NOTICES.clearFailed), [change]);

  const setNotice = useCallback((notice: string) => apply((state) => ({ ...state, notice })), [apply]);

  return { state, apply, toggle, deleteEntry, deleteSelected, clearHistory, setNotice };
}
