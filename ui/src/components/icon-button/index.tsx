// SPDX-License-Identifier: MIT
// A square button with a 16-point icon. Its label is both its accessible name
// and its tooltip (unless a tooltip is given); pressed or "filled" buttons
// draw the icon filled.

import type { LucideIcon } from "lucide-preact";
import styles from "./icon-button.module.css";

type Props = {
  label: string;
  icon: LucideIcon;
  onClick?: (event: MouseEvent) => void;
  tooltip?: string;
  /** A toggle's state; announced, and drawn filled when true. */
  pressed?: boolean;
  /** For a button that shows and hides a popup: whether it is shown. */
  expanded?: boolean;
  filled?: boolean;
  disabled?: boolean;
  testId?: string;
};

export function IconButton({ label, icon: Icon, onClick, tooltip, pressed, expanded, filled, disabled, testId }: Props) {
  const solid = filled || pressed === true;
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
      data-filled={solid ? "true" : undefined}
    >
      <Icon size={16} strokeWidth={1.8} fill={solid ? "currentColor" : "none"} aria-hidden="true" />
    </button>
  );
}
