// SPDX-License-Identifier: MIT
// The panel's permission guides. This desktop has no list to add the program
// to: the accessibility guide's button switches the desktop's accessibility
// on, and the guide closes once it is on; the screen guide, shown when a
// capture was refused, explains what this desktop needs instead.

import { X } from "lucide-preact";
import { useEffect, useState } from "preact/hooks";
import { IconButton } from "../../../components/icon-button";
import { DESKTOP_WORDS } from "../../../model/desktop-words";
import type { Guide } from "../../../model/panel-state";
import { closeGuide, openPrivacySettings } from "../../../stores/panel";
import styles from "./permission-guide.module.css";

export function PermissionGuide({ guide }: { guide: Guide }) {
  const [failed, setFailed] = useState(false);
  useEffect(() => setFailed(false), [guide]);

  return (
    <section class={styles.guide} data-testid="permission-guide" data-guide={guide} aria-labelledby={`guide-${guide}`}>
      <div class={styles.header}>
        <h2 class={styles.title} id={`guide-${guide}`}>
          {guide === "screen" ? "开启屏幕录制权限" : "开启辅助功能"}
        </h2>
        <IconButton label="关闭权限指引" icon={X} onClick={() => closeGuide(guide)} />
      </div>
      {guide === "screen" ? (
        <ol class={styles.steps}>
          <li class={styles.step}>
            <span class={styles.stepText}>{DESKTOP_WORDS.screenStepDetails.text}</span>
          </li>
        </ol>
      ) : (
        <>
          <ol class={styles.steps}>
            <li class={styles.step}>
              <span class={styles.stepText}>开启桌面的辅助功能后，Quilo 才能读取其他程序中选中的文字</span>
              <button
                type="button"
                class={styles.button}
                onClick={() => {
                  setFailed(false);
                  openPrivacySettings(guide).catch(() => setFailed(true));
                }}
              >
                开启
              </button>
            </li>
          </ol>
          <p class={styles.status}>
            {failed
              ? "无法开启辅助功能：这个桌面没有辅助功能服务（at-spi2-core）。"
              : "开启前已经打开的程序（如浏览器）需要重新打开，才能读取其中选中的文字。"}
          </p>
        </>
      )}
    </section>
  );
}
