// SPDX-License-Identifier: MIT
// A square button with a 16-point icon. Its label is both its accessible name
// and its tooltip (unless a tooltip is given). A pressed toggle shows in the
// accent colour on a tinted ground; only "filled" buttons draw the icon
// filled, since filling an outline icon such as ⓘ swallows what is drawn
// inside it.

import type { LucideIcon } from "lucide-preact";
import styles from "./icon-button.module.css";

type Props = {
  label: string;
  icon: LucideIcon;
  onClick?: (event: MouseEvent) => void;
  tooltip?: string;
  /** A toggle's state; announced, and drawn in the accent colour when true. */
  pressed?: boolean;
  /** For a button that shows and hides a popup: whether it is shown. */
  expanded?: boolean;
  /** Draws the icon filled: for icons whose solid form keeps its meaning (a star, a pin). */
  filled?: boolean;
  disabled?: boolean;
  testId?: string;
};

export function IconButton({ label, icon: Icon, onClick, tooltip, pressed, expanded, filled, disabled, testId }: Props) {
  return (
    <button
      type="button"
      class={styles.button}
      aria-label={label}
      title={tooltip ?? label}
      aria-pressed={pressed}
      aria-expanded={expanded}
      disabled={disabled}
      onClick={onClick}
      data-testid={testId}
      data-filled={filled ? "true" : undefined}
    >
      <Icon size={16} strokeWidth={1.8} fill={filled ? "currentColor" : "none"} aria-hidden="true" />
    </button>
  );
}
