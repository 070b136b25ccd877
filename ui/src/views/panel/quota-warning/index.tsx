// SPDX-License-Identifier: MIT
// The row that says today's official quota is used up, with the ways on.

import { CircleExclamationPoint } from "lucide-preact";
import type { QuotaWarning as Warning } from "../../../model/quota";
import { openPreferences } from "../../../stores/panel";
import styles from "./quota-warning.module.css";

export function QuotaWarning({ warning }: { warning: Warning }) {
  return (
    <div class={styles.warning} data-testid="quota-warning" data-warning={warning}>
      <CircleExclamationPoint class={styles.icon} size={16} aria-hidden="true" />
      <span class={styles.text}>{warning === "account" ? "今日账户额度已用完" : "今日免费额度已用完"}</span>
      {warning === "guest" && (
        <button type="button" class={styles.button} onClick={() => openPreferences("account")}>
          登录账户
        </button>
      )}
      <button type="button" class={styles.button} onClick={() => openPreferences("services")}>
        使用自己的 Key
      </button>
    </div>
  );
}
