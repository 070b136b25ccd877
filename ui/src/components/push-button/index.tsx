// SPDX-License-Identifier: MIT
// A button with a text label, in two weights: plain, and "primary" for the
// one action a form is for.

import type { ComponentChildren } from "preact";
import styles from "./push-button.module.css";

type Props = {
  children: ComponentChildren;
  onClick?: () => void;
  /** "submit" sends the form it sits in. */
  type?: "button" | "submit";
  primary?: boolean;
  disabled?: boolean;
  testId?: string;
};

export function PushButton({ children, onClick, type = "button", primary, disabled, testId }: Props) {
  return (
    <button
      type={type}
      class={styles.button}
      data-primary={primary ? "true" : undefined}
      disabled={disabled}
      onClick={onClick}
      data-testid={testId}
    >
      {children}
    </button>
  );
}
