// SPDX-License-Identifier: MIT
// A settings line: label (with an optional description and leading icon) on
// the left, its control at the trailing edge. SelectRow is the same line
// with a drop-down of choices.

import type { ComponentChildren } from "preact";
import type { LucideIcon } from "lucide-preact";
import styles from "./setting-row.module.css";

type RowProps = {
  label: string;
  description?: string;
  icon?: LucideIcon;
  /** The id of the control the label names, when there is one to tie to. */
  controlId?: string;
  children: ComponentChildren;
  testId?: string;
};

export function SettingRow({ label, description, icon: Icon, controlId, children, testId }: RowProps) {
  return (
    <div class={styles.row} data-testid={testId}>
      {Icon && <Icon class={styles.icon} size={16} strokeWidth={1.8} aria-hidden="true" />}
      <div class={styles.text}>
        {controlId ? (
          <label class={styles.label} for={controlId}>
            {label}
          </label>
        ) : (
          <span class={styles.label}>{label}</span>
        )}
        {description && <span class={styles.description}>{description}</span>}
      </div>
      <div class={styles.control}>{children}</div>
    </div>
  );
}

export type Choice = Readonly<{ value: string; label: string; disabled?: boolean }>;

type SelectProps = Omit<RowProps, "children" | "controlId"> & {
  id: string;
  value: string;
  choices: readonly Choice[];
  onChange: (value: string) => void;
  disabled?: boolean;
};

export function SelectRow({ id, value, choices, onChange, disabled, ...row }: SelectProps) {
  return (
    <SettingRow {...row} controlId={id}>
      <select
        id={id}
        class={styles.select}
        value={value}
        disabled={disabled}
        onChange={(event) => onChange(event.currentTarget.value)}
      >
        {choices.map((choice) => (
          <option key={choice.value} value={choice.value} disabled={choice.disabled}>
            {choice.label}
          </option>
        ))}
      </select>
    </SettingRow>
  );
}
