// SPDX-License-Identifier: MIT
// One service on the services page: a row that opens its details, and the
// switch that puts it in the active list or takes it out.

import type { ComponentChildren } from "preact";
import { ChevronRight, type LucideIcon } from "lucide-preact";
import { useId } from "preact/hooks";
import { Disclosure } from "../../../components/disclosure";
import { Switch } from "../../../components/switch";
import styles from "./service-entry.module.css";

type Props = {
  service: string;
  name: string;
  icon: LucideIcon;
  /** A short tag beside the name ("内置"). */
  badge?: string;
  active: boolean;
  /** A switch's change is being saved; no switch takes another meanwhile. */
  switching: boolean;
  open: boolean;
  onToggle: () => void;
  onSwitch: (on: boolean) => void;
  children: ComponentChildren;
};

export function ServiceEntry({ service, name, icon: Icon, badge, active, switching, open, onToggle, onSwitch, children }: Props) {
  const detailsId = useId();
  return (
    <li class={styles.entry} data-testid="service-entry" data-service={service} data-open={open ? "true" : "false"}>
      <div class={styles.head}>
        <button type="button" class={styles.row} aria-expanded={open} aria-controls={detailsId} onClick={onToggle}>
          <Icon class={styles.icon} size={16} strokeWidth={1.8} aria-hidden="true" />
          <span class={styles.name}>{name}</span>
          {badge && <span class={styles.badge}>{badge}</span>}
          <ChevronRight class={styles.chevron} size={14} aria-hidden="true" data-open={open ? "true" : "false"} />
        </button>
        <Switch checked={active} label={`启用 ${name}`} disabled={switching} onChange={onSwitch} />
      </div>
      <Disclosure open={open} id={detailsId}>
        <div class={styles.details}>{children}</div>
      </Disclosure>
    </li>
  );
}
