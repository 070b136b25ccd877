// SPDX-License-Identifier: MIT
// Quiet notes under the results: an undetectable language, no active service,
// and, on an empty panel, the shortcut that brings text in.

import { Layers } from "lucide-preact";
import { parseShortcut, shortcutLabel } from "../../../model/shortcut";
import { openPreferences } from "../../../stores/panel";
import styles from "./notes.module.css";

type Props = { languageUnknown: boolean; noService: boolean; emptyPanel: boolean; shortcut: string };

export function Notes({ languageUnknown, noService, emptyPanel, shortcut }: Props) {
  const bindable = parseShortcut(shortcut) !== null;
  return (
    <>
      {languageUnknown && (
        <p class={styles.note} data-testid="language-unknown">
          未能确定语种，请在「自动检测」菜单中选择原文语言。
        </p>
      )}
      {noService && (
        <button type="button" class={styles.enable} onClick={() => openPreferences("services")} data-testid="enable-services">
          <Layers size={14} aria-hidden="true" />
          启用翻译服务
        </button>
      )}
      {emptyPanel && !noService && bindable && (
        <p class={styles.hint} data-testid="shortcut-hint">
          在任意应用中选中文字，按 <kbd class={styles.keys}>{shortcutLabel(shortcut)}</kbd> 即可翻译
        </p>
      )}
    </>
  );
}
