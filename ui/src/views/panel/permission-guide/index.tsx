// SPDX-License-Identifier: MIT
// The first-run guide for one missing permission: open the settings page,
// then drag the application into its list.

import { X } from "lucide-preact";
import { useEffect, useState } from "preact/hooks";
import { AppIconWell } from "../../../components/app-icon-well";
import { IconButton } from "../../../components/icon-button";
import type { Guide } from "../../../model/panel-state";
import { closeGuide, openPrivacySettings } from "../../../stores/panel";
import styles from "./permission-guide.module.css";

const GUIDES: Readonly<Record<Guide, { name: string; list: string }>> = {
  accessibility: { name: "辅助功能", list: "辅助功能" },
};

export function PermissionGuide({ guide }: { guide: Guide }) {
  const { name, list } = GUIDES[guide];
  const [settingsFailed, setSettingsFailed] = useState(false);
  const [wellStatus, setWellStatus] = useState("");
  useEffect(() => {
    setSettingsFailed(false);
    setWellStatus("");
  }, [guide]);

  const status = settingsFailed
    ? `无法打开系统设置，请进入「隐私与安全性」的「${list}」。`
    : wellStatus || `尚未获得${name}权限。开启后，按系统提示重新打开 Quilo。`;

  return (
    <section class={styles.guide} data-testid="permission-guide" data-guide={guide} aria-labelledby={`guide-${guide}`}>
      <div class={styles.header}>
        <h2 class={styles.title} id={`guide-${guide}`}>
          开启{name}权限
        </h2>
        <IconButton label="关闭权限指引" icon={X} onClick={() => closeGuide(guide)} />
      </div>
      <ol class={styles.steps}>
        <li class={styles.step}>
          <span class={styles.stepName}>第一步</span>
          <span class={styles.stepText}>打开系统设置「{list}」</span>
          <button
            type="button"
            class={styles.button}
            onClick={() => {
              setSettingsFailed(false);
              openPrivacySettings().catch(() => setSettingsFailed(true));
            }}
          >
            前往设置
          </button>
        </li>
        <li class={styles.step}>
          <span class={styles.stepName}>第二步</span>
          <span class={styles.stepText}>
            将右侧图标<em>拖拽</em>到系统设置列表
          </span>
          <AppIconWell list={list} compact onStatus={setWellStatus} />
        </li>
      </ol>
      <p class={styles.status}>{status}</p>
    </section>
  );
}
