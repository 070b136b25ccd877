// SPDX-License-Identifier: MIT
// An indeterminate progress bar with its text.

import styles from "./progress-label.module.css";

export function ProgressLabel({ label }: { label: string }) {
  return (
    <div class={styles.progress} role="progressbar" aria-label={label}>
      <span class={styles.track} aria-hidden="true">
        <span class={styles.bar} />
      </span>
      <span class={styles.label}>{label}</span>
    </div>
  );
}
