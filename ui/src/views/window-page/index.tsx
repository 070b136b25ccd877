// SPDX-License-Identifier: MIT
// The frame both window roots share: a title above the window's content.

import type { ComponentChildren } from "preact";
import styles from "./window-page.module.css";

export function WindowPage({ title, testId, children }: { title: string; testId: string; children: ComponentChildren }) {
  return (
    <main class={styles.root} data-testid={testId}>
      <h1 class={styles.title}>{title}</h1>
      {children}
    </main>
  );
}
