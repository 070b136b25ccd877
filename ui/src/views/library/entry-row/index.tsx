// SPDX-License-Identifier: MIT
// One saved pair: its source on a row that opens its details (or, in
// selection mode, ticks it), and when open the texts with what can be done
// to the pair.

import type { ComponentChildren } from "preact";
import { ChevronDown, Circle, CircleCheck, Trash2 } from "lucide-preact";
import { useId, useLayoutEffect, useRef } from "preact/hooks";
import { Disclosure } from "../../../components/disclosure";
import { FavoriteToggle } from "../../../components/favorite-toggle";
import { PushButton } from "../../../components/push-button";
import type { LibraryEntry } from "../../../model/library";
import { TextSection } from "../text-section";
import styles from "./entry-row.module.css";

type Props = {
  entry: LibraryEntry;
  expanded: boolean;
  /** Whether the detail panel is in the page (open, or still closing). */
  drawn: boolean;
  /** Null outside selection mode. */
  selected: boolean | null;
  busy: boolean;
  onClick: () => void;
  /** The panel has finished closing. */
  onClosed: () => void;
  onDelete: () => void;
  onStatus: (status: string) => void;
};

export function EntryRow({ entry, expanded, drawn, selected, busy, onClick, onClosed, onDelete, onStatus }: Props) {
  const detailId = useId();
  const selecting = selected !== null;
  return (
    <li class={styles.entry} data-testid="library-entry" data-expanded={expanded ? "true" : "false"}>
      <button
        type="button"
        class={styles.row}
        onClick={onClick}
        role={selecting ? "checkbox" : undefined}
        aria-checked={selecting ? selected : undefined}
        aria-expanded={selecting ? undefined : expanded}
        aria-controls={!selecting && drawn ? detailId : undefined}
      >
        <span class={styles.source}>{entry.source}</span>
        <RowMark selected={selected} expanded={expanded} />
      </button>
      {drawn && (
        <Detail id={detailId} open={expanded} onClosed={onClosed}>
          <div class={styles.texts} role="region" aria-label="翻译详情">
            <TextSection heading="原文" copyLabel="复制原文" text={entry.source} onStatus={onStatus} />
            <TextSection heading="译文" copyLabel="复制译文" text={entry.result} onStatus={onStatus} />
          </div>
          <div class={styles.actions}>
            {entry.kind === "recent" && (
              <FavoriteToggle source={entry.source} result={entry.result} owner={entry.owner} onStatus={onStatus} />
            )}
            <PushButton small tone="danger-quiet" disabled={busy} onClick={onDelete}>
              <Trash2 size={14} strokeWidth={1.8} aria-hidden="true" />
              {entry.kind === "favorite" ? "删除收藏" : "删除记录"}
            </PushButton>
          </div>
        </Detail>
      )}
    </li>
  );
}

function RowMark({ selected, expanded }: { selected: boolean | null; expanded: boolean }) {
  if (selected === null)
    return <ChevronDown class={styles.chevron} size={14} aria-hidden="true" data-open={expanded ? "true" : "false"} />;
  return selected ? (
    <CircleCheck class={styles.checked} size={16} aria-hidden="true" />
  ) : (
    <Circle class={styles.unchecked} size={16} aria-hidden="true" />
  );
}

type DetailProps = { id: string; open: boolean; onClosed: () => void; children: ComponentChildren };

/** The sliding panel; it tells when a closing slide of its height has ended. */
function Detail({ id, open, onClosed, children }: DetailProps) {
  const frame = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    // The closed state must be computed once before the panel opens, or the
    // frame that opens it would never have seen it closed and nothing slides.
    void frame.current?.offsetHeight;
  }, []);
  return (
    <div
      ref={frame}
      class={styles.detail}
      onTransitionEnd={(event) => {
        if (!open && event.propertyName === "grid-template-rows") onClosed();
      }}
    >
      <Disclosure open={open} id={id}>
        <div class={styles.detailBody}>{children}</div>
      </Disclosure>
    </div>
  );
}
