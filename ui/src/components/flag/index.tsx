// SPDX-License-Identifier: MIT
// A language's flag in the pickers: an emoji, a small drawn flag for
// Traditional Chinese, a language glyph for the automatic entry.

import { Languages } from "lucide-preact";
import { FLAG_EMOJI } from "../../model/languages";
import styles from "./flag.module.css";

/** `tag` null is the automatic entry. */
export function Flag({ tag }: { tag: string | null }) {
  if (tag === null) return <Languages class={styles.glyph} size={15} strokeWidth={1.8} aria-hidden="true" />;
  if (tag === "zh-Hant") return <TraditionalChineseFlag />;
  const emoji = FLAG_EMOJI[tag];
  return emoji ? (
    <span class={styles.emoji} aria-hidden="true">
      {emoji}
    </span>
  ) : (
    <span class={styles.blank} aria-hidden="true" />
  );
}

function TraditionalChineseFlag() {
  return (
    <svg class={styles.image} viewBox="0 0 20 14" width="18" height="13" aria-hidden="true">
      <rect width="20" height="14" rx="2" fill="#b8322a" />
      <rect x="0.5" y="0.5" width="19" height="13" rx="1.6" fill="none" stroke="rgba(0,0,0,0.15)" />
      <text x="10" y="10.6" text-anchor="middle" font-size="9.5" font-weight="700" fill="#fff7e6">
        繁
      </text>
    </svg>
  );
}
