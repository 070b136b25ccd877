// SPDX-License-Identifier: MIT
// A read-only view of the preferences record, with the reading status below it.

import type { ComponentChildren } from "preact";
import { languageName } from "../../model/languages";
import { errorMessage } from "../../model/error-messages";
import { parseShortcut, shortcutWords } from "../../model/shortcut";
import type { PreferencesState } from "../../stores/preferences";
import styles from "./preferences-summary.module.css";

const TARGET_MODES: Readonly<Record<string, string>> = {
  last_manual: "沿用上次手动选择的目标语言",
  automatic: "在第一语言与第二语言之间自动切换",
};

export function PreferencesSummary({ preferences, loaded, error }: PreferencesState) {
  const { shortcut, firstLanguage, secondLanguage, frequentLanguages, targetMode, lastManualTarget } = preferences;
  return (
    <section class={styles.summary} data-testid="preferences-summary" data-loaded={loaded ? "true" : "false"}>
      <dl class={styles.rows}>
        <Row label="翻译快捷键" testId="pref-shortcut" value={shortcut}>
          <kbd class={styles.shortcut}>{shortcutLabel(shortcut)}</kbd>
        </Row>
        <Row label="第一语言" testId="pref-first-language" value={firstLanguage}>
          <Language tag={firstLanguage} />
        </Row>
        <Row label="第二语言" testId="pref-second-language" value={secondLanguage}>
          <Language tag={secondLanguage} />
        </Row>
        <Row label="常用语言" testId="pref-frequent-languages" value={frequentLanguages.join(",")}>
          {frequentLanguages.length === 0
            ? "无"
            : frequentLanguages.map((tag, index) => [index > 0 && "、", <Language key={tag} tag={tag} />])}
        </Row>
        <Row label="目标语言" testId="pref-target-mode" value={targetMode}>
          {TARGET_MODES[targetMode] ?? targetMode}
        </Row>
        <Row label="上次手动选择" testId="pref-last-manual-target" value={lastManualTarget ?? ""}>
          {lastManualTarget === null ? "无" : <Language tag={lastManualTarget} />}
        </Row>
      </dl>
      {!loaded && error === null && <p class={styles.status}>正在读取偏好设置…</p>}
      {error !== null && (
        <p class={styles.error} role="alert" data-testid="preferences-error" data-code={error}>
          {error === "not_in_app"
            ? "当前页面不在 Quilo 应用中，显示的是默认设置。"
            : errorMessage(error, `无法读取偏好设置（${error}）。`)}
        </p>
      )}
    </section>
  );
}

/** The recorder's words for a shortcut the program can bind; anything else as it is stored. */
function shortcutLabel(value: string): string {
  const shortcut = parseShortcut(value);
  return shortcut ? shortcutWords(shortcut) : value;
}

function Row({ label, testId, value, children }: { label: string; testId: string; value: string; children: ComponentChildren }) {
  return (
    <div class={styles.row}>
      <dt>{label}</dt>
      <dd data-testid={testId} data-value={value}>
        {children}
      </dd>
    </div>
  );
}

function Language({ tag }: { tag: string }) {
  const name = languageName(tag);
  return name === null ? <span>{tag}</span> : (
    <span>
      {name}
      <span class={styles.tag}>{tag}</span>
    </span>
  );
}
