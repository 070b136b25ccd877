// SPDX-License-Identifier: MIT
// The result pane beside the image: the extracted text (editable on demand,
// translatable in the panel) or the contents of a QR code (a link to open
// when it is a plain web address).

import { qrLink } from "../../model/capture-actions";
import type { ResultPane as Pane } from "../../model/capture-editor-state";
import styles from "./capture-editor.module.css";

type Props = {
  pane: Pane;
  /** "返回标注". */
  onClose: () => void;
  onChange: (fields: Partial<Pane>) => void;
  /** Hands the extracted text to the panel for translating. */
  onTranslate: () => void;
  onOpenLink: (address: string) => void;
  onCopy: () => void;
};

export function ResultPane({ pane, onClose, onChange, onTranslate, onOpenLink, onCopy }: Props) {
  const text = pane.mode === "text";
  const link = text ? null : qrLink(pane.text);
  return (
    <section class={styles.pane} aria-label={text ? "取出文字结果" : "二维码识别结果"} data-testid="result-pane" data-mode={pane.mode}>
      <header class={styles.paneHeader}>
        <h2 class={styles.paneTitle}>{text ? "取出文字" : "二维码内容"}</h2>
        <button type="button" class={styles.textButton} onClick={onClose}>
          返回标注
        </button>
      </header>
      <textarea
        class={styles.paneText}
        aria-label={text ? "取出的文字" : "二维码内容"}
        readOnly={!text || !pane.editing}
        value={pane.text}
        onInput={(event) => onChange({ text: (event.currentTarget as HTMLTextAreaElement).value })}
      />
      <footer class={styles.paneFooter}>
        <span class={styles.paneStatus} role="status">
          {pane.status}
        </span>
        {text && !pane.editing && pane.text.trim() !== "" && (
          <button type="button" class={styles.textButton} onClick={() => onChange({ editing: true })}>
            编辑文字
          </button>
        )}
        {text && (
          <button type="button" class={styles.textButton} onClick={onTranslate}>
            翻译取出文字
          </button>
        )}
        {link && (
          <button type="button" class={styles.textButton} onClick={() => onOpenLink(link)}>
            打开链接
          </button>
        )}
        <button type="button" class={styles.textButton} data-tone="primary" onClick={onCopy}>
          {text ? "复制取出文字" : "复制二维码内容"}
        </button>
      </footer>
    </section>
  );
}
