// SPDX-License-Identifier: MIT
// A region that slides open and closed. While closed its content is out of
// reach: hidden from assistive technology, unfocusable, inert to input.

import type { ComponentChildren } from "preact";
import { useEffect, useRef } from "preact/hooks";
import { noteDisclosureMotion } from "../motion";
import styles from "./disclosure.module.css";

type Props = { open: boolean; id?: string; children: ComponentChildren; testId?: string };

export function Disclosure({ open, id, children, testId }: Props) {
  const first = useRef(true);
  useEffect(() => {
    // Mounting is not a motion; only later toggles animate.
    if (first.current) first.current = false;
    else noteDisclosureMotion();
  }, [open]);
  return (
    <div
      id={id}
      class={styles.disclosure}
      data-open={open ? "true" : "false"}
      aria-hidden={open ? undefined : "true"}
      inert={!open}
      data-testid={testId}
    >
      <div class={styles.content}>{children}</div>
    </div>
  );
}
