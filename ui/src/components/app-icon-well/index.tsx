// SPDX-License-Identifier: MIT
// The application's icon, ready to be dragged into a list of the system's
// privacy settings. A press that moves 4 pixels starts the native drag; a
// press released on the spot explains that the icon must be held.

import { GripVertical } from "lucide-preact";
import { useEffect, useRef, useState } from "preact/hooks";
import { DESKTOP_WORDS } from "../../model/desktop-words";
import { revealApp, startAppDrag } from "../../stores/app-location";
import styles from "./app-icon-well.module.css";

const ICON = "./app-icon.png";
const DRAG_DISTANCE = 4;

type Props = {
  /** The name of the settings list the icon belongs in. */
  list: string;
  compact?: boolean;
  onStatus?: (status: string) => void;
};

export function AppIconWell({ list, compact = false, onStatus }: Props) {
  const [status, setStatus] = useState("");
  const press = useRef<{ x: number; y: number; dragged: boolean } | null>(null);
  const report = (text: string) => {
    setStatus(text);
    onStatus?.(text);
  };

  useEffect(() => {
    const end = () => {
      press.current = null;
    };
    window.addEventListener("blur", end);
    return () => window.removeEventListener("blur", end);
  }, []);

  const onPointerDown = (event: PointerEvent) => {
    if (event.button !== 0 || (event.target as Element).closest("button")) return;
    press.current = { x: event.clientX, y: event.clientY, dragged: false };
  };
  const onPointerMove = (event: PointerEvent) => {
    const start = press.current;
    if (!start || start.dragged || (event.buttons & 1) === 0) return;
    if (Math.hypot(event.clientX - start.x, event.clientY - start.y) < DRAG_DISTANCE) return;
    start.dragged = true;
    startAppDrag().catch(() => report(DESKTOP_WORDS.dragFailed.text));
  };
  const onPointerUp = () => {
    const start = press.current;
    press.current = null;
    if (start && !start.dragged) report(`请按住图标不放，拖入系统设置的「${list}」列表中`);
  };

  const handlers = { onPointerDown, onPointerMove, onPointerUp };
  if (compact) {
    return (
      <div
        class={`${styles.well} ${styles.compact}`}
        role="img"
        aria-label="拖拽 Quilo 图标到系统设置"
        title={`按住拖入系统设置「${list}」列表`}
        data-testid="app-icon-well"
        {...handlers}
      >
        <GripVertical class={styles.grip} size={14} aria-hidden="true" />
        <img class={styles.icon} src={ICON} alt="Quilo 应用图标" width={24} height={24} draggable={false} />
        <span class={styles.name}>Quilo</span>
      </div>
    );
  }
  return (
    <div
      class={styles.well}
      role="group"
      aria-label={`拖拽 Quilo 图标到${list}列表`}
      title={`按住图标拖拽到系统设置「${list}」列表`}
      data-testid="app-icon-well"
      {...handlers}
    >
      <GripVertical class={styles.grip} size={14} aria-hidden="true" />
      <img class={styles.icon} src={ICON} alt="Quilo 应用图标" width={36} height={36} draggable={false} />
      <span class={styles.text}>
        <strong class={styles.name}>Quilo.app</strong>
        <span class={styles.hint}>{status || "按住此处，拖入系统设置右侧列表"}</span>
      </span>
      <button
        type="button"
        class={styles.reveal}
        onClick={() => revealApp().catch(() => report(DESKTOP_WORDS.revealFailed.text))}
      >
        {DESKTOP_WORDS.revealApp.text}
      </button>
    </div>
  );
}
