// SPDX-License-Identifier: MIT
// The one line where a view reports how its last action went. Always in the
// page, so that assistive technology hears each new text; empty means clear.

import styles from "./status-line.module.css";

export function StatusLine({ text }: { text: string }) {
  return (
    <p class={styles.status} role="status" data-testid="status-line" data-empty={text === "" ? "true" : undefined}>
      {text}
    </p>
  );
}
