// SPDX-License-Identifier: MIT
// An on/off toggle.

import styles from "./switch.module.css";

type Props = { checked: boolean; onChange: (checked: boolean) => void; label?: string; id?: string; disabled?: boolean };

export function Switch({ checked, onChange, label, id, disabled }: Props) {
  return (
    <button
      type="button"
      role="switch"
      id={id}
      class={styles.switch}
      aria-checked={checked}
      aria-label={label}
      disabled={disabled}
      onClick={() => onChange(!checked)}
    >
      <span class={styles.knob} aria-hidden="true" />
    </button>
  );
}
