// SPDX-License-Identifier: MIT
// The editor's status: the running action's progress (with a way to stop an
// in-place translation), or the last status.

import { cancelOverlay, type EditorModel } from "../../stores/capture-editor";
import styles from "./capture-editor.module.css";

export function StatusArea({ model }: { model: EditorModel }) {
  const { progress, status, overlayJob, image } = model;
  const text = status !== "" ? status : (progress ?? "");
  return (
    <div class={styles.status} data-testid="editor-status">
      {progress !== null && progress !== "" && <progress class={styles.progress} aria-label={progress} />}
      <span role="status" class={styles.statusText} data-testid="editor-status-text">
        {text}
      </span>
      {overlayJob !== null && image && (
        <button type="button" class={styles.textButton} onClick={cancelOverlay}>
          取消翻译
        </button>
      )}
    </div>
  );
}
