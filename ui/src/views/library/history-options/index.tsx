// SPDX-License-Identifier: MIT
// The history page's "…" menu: whether translations are kept, and clearing
// what was kept. It closes on Escape and on a press anywhere else.

import { Ellipsis, Trash2 } from "lucide-preact";
import { useEffect, useId, useRef, useState } from "preact/hooks";
import { IconButton } from "../../../components/icon-button";
import { Switch } from "../../../components/switch";
import styles from "./history-options.module.css";

type Props = {
  remember: boolean;
  onRememberChange: (remember: boolean) => void;
  canClear: boolean;
  busy: boolean;
  onClear: () => void;
};

const REMEMBER = "保存最近 100 条翻译";

export function HistoryOptions({ remember, onRememberChange, canClear, busy, onClear }: Props) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const switchId = useId();

  /** Closes the menu; focus goes back to its button unless the press went elsewhere. */
  const close = (refocus: boolean) => {
    setOpen(false);
    if (refocus) root.current?.querySelector<HTMLButtonElement>("button")?.focus();
  };

  useEffect(() => {
    if (!open) return;
    const pressed = (event: PointerEvent) => {
      if (!root.current?.contains(event.target as Node)) close(false);
    };
    const key = (event: KeyboardEvent) => {
      if (event.key === "Escape") close(true);
    };
    document.addEventListener("pointerdown", pressed);
    document.addEventListener("keydown", key);
    return () => {
      document.removeEventListener("pointerdown", pressed);
      document.removeEventListener("keydown", key);
    };
  }, [open]);

  return (
    <div class={styles.options} ref={root} data-no-window-drag>
      <IconButton label="历史选项" icon={Ellipsis} expanded={open} onClick={() => setOpen(!open)} />
      {open && (
        <div class={styles.popup} role="group" aria-label="历史选项">
          <div class={styles.option}>
            <label for={switchId} class={styles.label}>
              {REMEMBER}
            </label>
            <Switch id={switchId} label={REMEMBER} checked={remember} onChange={onRememberChange} />
          </div>
          {canClear && (
            <button
              type="button"
              class={styles.clear}
              disabled={busy}
              onClick={() => {
                close(true);
                onClear();
              }}
            >
              <Trash2 size={14} strokeWidth={1.8} aria-hidden="true" />
              清除历史
            </button>
          )}
        </div>
      )}
    </div>
  );
}
