// SPDX-License-Identifier: MIT
// A one-line text input in the page's look. The browser's own checks
// (required, maxLength, type) stay on, so a form refuses what the program
// would refuse anyway before it is sent.

import styles from "./text-field.module.css";

type Props = {
  id: string;
  value: string;
  onInput: (value: string) => void;
  type?: "text" | "email" | "url" | "password";
  placeholder?: string;
  maxLength?: number;
  required?: boolean;
  inputMode?: "text" | "email" | "url" | "numeric";
  autoComplete?: string;
  /** The accessible name when no label is tied to the field. */
  label?: string;
};

export function TextField({ id, value, onInput, type = "text", placeholder, maxLength, required, inputMode, autoComplete, label }: Props) {
  return (
    <input
      id={id}
      class={styles.field}
      type={type}
      value={value}
      placeholder={placeholder}
      maxLength={maxLength}
      required={required}
      inputMode={inputMode}
      autoComplete={autoComplete}
      aria-label={label}
      spellcheck={false}
      onInput={(event) => onInput(event.currentTarget.value)}
    />
  );
}
