// SPDX-License-Identifier: MIT
// The panel's header: pinning, favourites and history, paste, and the ways
// into the preferences window. A press on its bare surface moves the window.

import { ClipboardPaste, Layers, Pin, RotateCcwClock, Settings } from "lucide-preact";
import { FavoriteToggle } from "../../../components/favorite-toggle";
import { IconButton } from "../../../components/icon-button";
import type { Run } from "../../../model/runs";
import { CaptureControl } from "../../capture-control";
import { dragPanel, openPreferences, pasteText, setPinned, setStatus } from "../../../stores/panel";
import styles from "./header.module.css";

type Props = { pinned: boolean; firstTranslation: (Run & { state: "completed" }) | undefined };

export function Header({ pinned, firstTranslation }: Props) {
  return (
    <header
      class={styles.header}
      data-testid="panel-header"
      onPointerDown={(event) => {
        if (event.button === 0 && !(event.target as Element).closest("button, select, input, textarea")) dragPanel();
      }}
    >
      <IconButton
        label={pinned ? "取消钉住" : "钉住浮窗"}
        icon={Pin}
        pressed={pinned}
        filled={pinned}
        onClick={() => setPinned(!pinned)}
        testId="pin-toggle"
      />
      <span class={styles.spacer} />
      <FavoriteToggle
        source={firstTranslation?.text ?? ""}
        result={firstTranslation?.translation ?? ""}
        owner={firstTranslation?.owner ?? null}
        openLibrary={() => openPreferences("favorite")}
        onStatus={setStatus}
        testId="header-favorite"
      />
      <IconButton label="历史" icon={RotateCcwClock} onClick={() => openPreferences("recent")} />
      <CaptureControl />
      <IconButton label="粘贴" icon={ClipboardPaste} onClick={pasteText} />
      <span class={styles.divider} aria-hidden="true" />
      <IconButton label="翻译服务" icon={Layers} onClick={() => openPreferences("services")} />
      <IconButton label="设置" icon={Settings} onClick={() => openPreferences("general")} />
    </header>
  );
}
