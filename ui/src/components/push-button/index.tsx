// SPDX-License-Identifier: MIT
// A button with a text label. Its tone says what pressing it means: plain,
// "primary" for the one action a form is for, "danger" for the one action
// of a bar that deletes, "danger-quiet" for a delete that sits among other
// actions. "small" is the height of lists and toolbars.

import type { ComponentChildren } from "preact";
import styles from "./push-button.module.css";

type Props = {
  children: ComponentChildren;
  onClick?: () => void;
  /** "submit" sends the form it sits in. */
  type?: "button" | "submit";
  tone?: "plain" | "primary" | "danger" | "danger-quiet";
  small?: boolean;
  disabled?: boolean;
  /** The accessible name, where the visible text alone is ambiguous. */
  label?: string;
  tooltip?: string;
  testId?: string;
};

export function PushButton({
  children,
  onClick,
  type = "button",
  tone = "plain",
  small,
  disabled,
  label,
  tooltip,
  testId,
}: Props) {
  return (
    <button
      type={type}
      class={styles.button}
      data-tone={tone}
      data-small={small ? "true" : undefined}
      disabled={disabled}
      aria-label={label}
      title={tooltip}
      onClick={onClick}
      data-testid={testId}
    >
      {children}
    </button>
  );
}
