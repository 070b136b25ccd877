// SPDX-License-Identifier: MIT
// The result pane beside the image: the extracted text (editable on demand,
// translatable in the panel) or the contents of a QR code (a link to open
// when it is a plain web address).

import { qrLink } from "../../model/capture-actions";
import { changePane, closePane, copyPaneText, openLink, runAction, type ResultPane as Pane } from "../../stores/capture-editor";
import styles from "./capture-editor.module.css";

export function ResultPane({ pane }: { pane: Pane }) {
  const text = pane.mode === "text";
  const link = text ? null : qrLink(pane.text);
  return (
    <section class={styles.pane} aria-label={text ? "取出文字结果" : "二维码识别结果"} data-testid="result-pane" data-mode={pane.mode}>
      <header class={styles.paneHeader}>
        <h2 class={styles.paneTitle}>{text ? "取出文字" : "二维码内容"}</h2>
        <button type="button" class={styles.textButton} onClick={() => closePane()}>
          返回标注
        </button>
      </header>
      <textarea
        class={styles.paneText}
        aria-label={text ? "取出的文字" : "二维码内容"}
        readOnly={!text || !pane.editing}
        value={pane.text}
        onInput={(event) => changePane({ text: (event.currentTarget as HTMLTextAreaElement).value })}
      />
      <footer class={styles.paneFooter}>
        <span class={styles.paneStatus} role="status">
          {pane.status}
        </span>
        {text && !pane.editing && pane.text.trim() !== "" && (
          <button type="button" class={styles.textButton} onClick={() => changePane({ editing: true })}>
            编辑文字
          </button>
        )}
        {text && (
          <button type="button" class={styles.textButton} onClick={() => runAction("translate")}>
            翻译取出文字
          </button>
        )}
        {link && (
          <button type="button" class={styles.textButton} onClick={() => openLink(link)}>
            打开链接
          </button>
        )}
        <button type="button" class={styles.textButton} data-tone="primary" onClick={() => copyPaneText()}>
          {text ? "复制取出文字" : "复制二维码内容"}
        </button>
      </footer>
    </section>
  );
}
