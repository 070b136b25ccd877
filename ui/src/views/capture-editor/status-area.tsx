// SPDX-License-Identifier: MIT
// The editor's status: the running action's progress (with a way to stop an
// in-place translation), or the last status.

import type { EditorModel } from "../../model/capture-editor-state";
import styles from "./capture-editor.module.css";

type Props = { model: EditorModel; onCancelOverlay: () => void };

export function StatusArea({ model, onCancelOverlay }: Props) {
  const { progress, status, overlayJob, image } = model;
  const text = status !== "" ? status : (progress ?? "");
  return (
    <div class={styles.status} data-testid="editor-status">
      {progress !== null && progress !== "" && <progress class={styles.progress} aria-label={progress} />}
      <span role="status" class={styles.statusText} data-testid="editor-status-text">
        {text}
      </span>
      {overlayJob !== null && image && (
        <button type="button" class={styles.textButton} onClick={onCancelOverlay}>
          取消翻译
        </button>
      )}
    </div>
  );
}
