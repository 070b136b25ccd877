// SPDX-License-Identifier: MIT
// The favourites' selection mode: tick all or none, how many are chosen,
// leave the mode, delete the chosen ones.

import { Trash2 } from "lucide-preact";
import { useEffect, useId, useRef } from "preact/hooks";
import { PushButton } from "../../../components/push-button";
import type { SelectAllMark } from "../../../model/library";
import styles from "./batch-bar.module.css";

type Props = {
  mark: SelectAllMark;
  selected: number;
  busy: boolean;
  onSelectAll: (all: boolean) => void;
  onCancel: () => void;
  onDelete: () => void;
};

export function BatchBar({ mark, selected, busy, onSelectAll, onCancel, onDelete }: Props) {
  const box = useRef<HTMLInputElement>(null);
  const boxId = useId();
  useEffect(() => {
    // The mixed state exists only as a property, never as markup.
    if (box.current) box.current.indeterminate = mark === "mixed";
  }, [mark]);
  return (
    <div class={styles.bar} role="group" aria-label="收藏批量操作">
      <input
        ref={box}
        id={boxId}
        type="checkbox"
        class={styles.box}
        checked={mark === "checked"}
        disabled={busy}
        onChange={(event) => onSelectAll(event.currentTarget.checked)}
      />
      <label for={boxId} class={styles.label}>
        全选收藏
      </label>
      <span class={styles.count} aria-live="polite">
        已选 {selected} 项
      </span>
      <span class={styles.spacer} />
      <PushButton small onClick={onCancel}>
        取消
      </PushButton>
      <PushButton small tone="danger" disabled={busy || selected === 0} onClick={onDelete}>
        <Trash2 size={14} strokeWidth={1.8} aria-hidden="true" />
        删除所选
      </PushButton>
    </div>
  );
}
