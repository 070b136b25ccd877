// SPDX-License-Identifier: MIT
// The favourites ("收藏记录") and history ("历史记录") pages of the
// preferences window: the saved pairs, a page of 20 at a time, one opened
// at a time with its texts, deleted one by one or (favourites) by selection.

import type { JSX } from "preact";
import { ChevronLeft } from "lucide-preact";
import { useCallback, useEffect, useRef } from "preact/hooks";
import { IconButton } from "../../components/icon-button";
import { PushButton } from "../../components/push-button";
import { StatusLine } from "../../components/status-line";
import {
  entryId,
  hasMore,
  leaveSelection,
  selectAll,
  selectAllMark,
  shownEntries,
  showMore,
  startSelection,
  toggleSelected,
  undraw,
  type LibraryKind,
} from "../../model/library";
import { useLibrary } from "../../stores/library";
import { BatchBar } from "./batch-bar";
import { EntryRow } from "./entry-row";
import { HistoryOptions } from "./history-options";
import styles from "./library.module.css";

export interface LibraryViewProps {
  kind: LibraryKind;
  onBack?: () => void;
  onHeaderPointerDown: (event: PointerEvent) => void;
  remember: boolean;
  onRememberChange: (remember: boolean) => void;
  /** The preferences page's status; shown instead of the view's own notice when set. */
  status: string;
}

const TITLES: Record<LibraryKind, string> = { favorite: "收藏记录", recent: "历史记录" };
const EMPTY: Record<LibraryKind, string> = { favorite: "暂无收藏", recent: "暂无历史记录" };

/** The sentinel counts as reached this far before it scrolls into sight, so the next page is there in time. */
const SENTINEL_MARGIN = "120px 0px";

export function LibraryView(props: LibraryViewProps): JSX.Element {
  // Each page keeps a state of its own: switching pages starts afresh.
  return <LibraryPage key={props.kind} {...props} />;
}

function LibraryPage({ kind, onBack, onHeaderPointerDown, remember, onRememberChange, status }: LibraryViewProps) {
  const list = useRef<HTMLDivElement>(null);
  const sentinel = useRef<HTMLDivElement>(null);
  const scrollToTop = useCallback(() => list.current?.scrollTo({ top: 0 }), []);
  const { state, apply, toggle, deleteEntry, deleteSelected, clearHistory, setNotice } = useLibrary(kind, scrollToTop);
  const { entries, selection, busy } = state;
  const more = hasMore(state);

  useEffect(() => {
    const target = sentinel.current;
    if (!more || target === null) return;
    // A fresh observer reports at once where the sentinel stands, so a page
    // that leaves it in sight is followed by the next.
    const observer = new IntersectionObserver(
      (records) => {
        if (records.some((record) => record.isIntersecting)) apply(showMore);
      },
      { root: list.current, rootMargin: SENTINEL_MARGIN },
    );
    observer.observe(target);
    return () => observer.disconnect();
  }, [more, state.shown, apply]);

  const selecting = selection !== null;
  const count = entries?.length ?? 0;

  return (
    <section class={styles.library} aria-labelledby={`library-title-${kind}`} data-testid="library-view" data-kind={kind}>
      <header class={styles.header} onPointerDown={onHeaderPointerDown}>
        <div class={styles.titleLine}>
          {onBack && <IconButton label="返回上一设置页" icon={ChevronLeft} onClick={onBack} />}
          <h2 class={styles.title} id={`library-title-${kind}`}>
            {TITLES[kind]}
          </h2>
        </div>
        <div class={styles.overview}>
          <span class={styles.count} data-testid="library-count">
            {entries === null ? "正在读取…" : `${count} 项`}
          </span>
          {kind === "favorite" && count > 0 && !selecting && (
            <PushButton small onClick={() => apply(startSelection)}>
              批量选择
            </PushButton>
          )}
          {kind === "recent" && (
            <HistoryOptions
              remember={remember}
              onRememberChange={onRememberChange}
              canClear={count > 0}
              busy={busy}
              onClear={clearHistory}
            />
          )}
        </div>
      </header>
      {selecting && (
        <BatchBar
          mark={selectAllMark(state)}
          selected={selection.length}
          busy={busy}
          onSelectAll={(all) => apply((state) => selectAll(state, all))}
          onCancel={() => apply(leaveSelection)}
          onDelete={deleteSelected}
        />
      )}
      <div class={styles.notice}>
        <StatusLine text={status !== "" ? status : state.notice} />
      </div>
      <div class={styles.list} ref={list} data-testid="library-list">
        {entries !== null && count === 0 && <p class={styles.empty}>{EMPTY[kind]}</p>}
        {count > 0 && (
          <ul class={styles.entries}>
            {shownEntries(state).map((entry) => {
              const id = entryId(entry);
              return (
                <EntryRow
                  key={id}
                  entry={entry}
                  expanded={state.expanded === id}
                  drawn={state.drawn.includes(id)}
                  selected={selecting ? selection.includes(id) : null}
                  busy={busy}
                  onClick={() => (selecting ? apply((state) => toggleSelected(state, id)) : toggle(id))}
                  onClosed={() => apply((state) => undraw(state, id))}
                  onDelete={() => deleteEntry(entry.source, entry.result)}
                  onStatus={setNotice}
                />
              );
            })}
          </ul>
        )}
        {more && (
          <div class={styles.more}>
            <div ref={sentinel} class={styles.sentinel} aria-hidden="true" />
            <PushButton small onClick={() => apply(showMore)}>
              加载更多
            </PushButton>
          </div>
        )}
      </div>
    </section>
  );
}
