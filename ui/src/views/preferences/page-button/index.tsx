// SPDX-License-Identifier: MIT
// A text button of the preferences pages; "primary" for the one action a
// form leads to.

import type { ComponentChildren } from "preact";
import styles from "./page-button.module.css";

type Props = {
  children: ComponentChildren;
  onClick?: () => void;
  primary?: boolean;
  disabled?: boolean;
  label?: string;
  tooltip?: string;
  type?: "button" | "submit";
};

export function PageButton({ children, onClick, primary, disabled, label, tooltip, type = "button" }: Props) {
  return (
    <button
      type={type}
      class={primary ? `${styles.button} ${styles.primary}` : styles.button}
      disabled={disabled}
      aria-label={label}
      title={tooltip}
      onClick={onClick}
    >
      {children}
    </button>
  );
}
