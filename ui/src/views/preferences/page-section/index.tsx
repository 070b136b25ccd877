// SPDX-License-Identifier: MIT
// A titled group of setting rows on a preferences page, with an optional
// action beside the heading and a note below the card.

import type { ComponentChildren } from "preact";
import styles from "./page-section.module.css";

type Props = { heading: string; action?: ComponentChildren; note?: string; children: ComponentChildren };

export function PageSection({ heading, action, note, children }: Props) {
  return (
    <section class={styles.section}>
      <div class={styles.heading}>
        <h3 class={styles.title}>{heading}</h3>
        {action}
      </div>
      <div class={styles.card}>{children}</div>
      {note && <p class={styles.note}>{note}</p>}
    </section>
  );
}
