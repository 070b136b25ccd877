// SPDX-License-Identifier: MIT
// "通用": the colour scheme and the three global shortcuts.

import { SettingRow } from "../../../components/setting-row";
import { DESKTOP_WORDS } from "../../../model/desktop-words";
import { XWAYLAND_SHORTCUTS } from "../../../model/session-limits";
import type { Preferences } from "../../../model/preferences";
import {
  saveBinding,
  saveOption,
  savePreferences,
  setStatus,
} from "../../../stores/preferences-window";
import type { Permissions } from "../../../model/permissions";
import { PageSection } from "../page-section";
import { ShortcutRecorder } from "../shortcut-recorder";
import styles from "./general-page.module.css";

const APPEARANCES = [
  { value: "system", label: "跟随系统" },
  { value: "light", label: "浅色" },
  { value: "dark", label: "深色" },
] as const;

export const SHORTCUT_DEFAULTS = { selection: "Alt+Shift+KeyT", clipboard: "Alt+Shift+V", capture: "Alt+Shift+S" } as const;

type Props = { appearance: string; preferences: Preferences; permissions: Permissions };

export function GeneralPage({ appearance, preferences, permissions }: Props) {
  const selection = preferences.shortcut;
  const { clipboardBinding: clipboard, captureBinding: capture } = permissions;
  return (
    <>
      <PageSection heading="窗口">
        <SettingRow label="颜色模式" description="选择浅色、深色或跟随系统">
          <div class={styles.appearances} role="radiogroup" aria-label="颜色模式">
            {APPEARANCES.map(({ value, label }) => (
              <button
                key={value}
                type="button"
                role="radio"
                class={styles.appearance}
                aria-checked={appearance === value}
                onClick={() => appearance !== value && saveOption("appearance", value)}
              >
                <span class={styles.preview} data-scheme={value} aria-hidden="true">
                  <span class={styles.previewBar} />
                  <span class={styles.previewLine} />
                </span>
                <span class={styles.appearanceLabel}>{label}</span>
              </button>
            ))}
          </div>
        </SettingRow>
      </PageSection>
      <PageSection
        heading="快捷键"
        note={
          permissions.xwayland
            ? XWAYLAND_SHORTCUTS
            : permissions.captureShortcut
              ? "用全局快捷键唤起划词翻译或区域截图。"
              : DESKTOP_WORDS.captureFromTray.text
        }
      >
        <SettingRow label="划词翻译" description="全局取词">
          <ShortcutRecorder
            id="shortcut-selection"
            label="取词快捷键"
            value={selection}
            others={[clipboard, capture]}
            fallback={SHORTCUT_DEFAULTS.selection}
            save={(shortcut) => savePreferences({ shortcut })}
            setStatus={setStatus}
          />
        </SettingRow>
        <SettingRow label="剪贴板翻译" description="翻译最近复制的纯文本">
          <ShortcutRecorder
            id="shortcut-clipboard"
            label="剪贴板快捷键"
            value={clipboard}
            others={[selection, capture]}
            fallback={SHORTCUT_DEFAULTS.clipboard}
            save={(value) => saveBinding("clipboard", value)}
            setStatus={setStatus}
          />
        </SettingRow>
        <SettingRow label="区域截图" description="框选截图">
          <CaptureShortcut selection={selection} clipboard={clipboard} capture={capture} id="shortcut-capture" label="截图快捷键" />
        </SettingRow>
      </PageSection>
    </>
  );
}

type CaptureProps = { selection: string; clipboard: string; capture: string; id: string; label: string };

/** The capture shortcut's field, on this page and on the capture page. */
export function CaptureShortcut({ selection, clipboard, capture, id, label }: CaptureProps) {
  return (
    <ShortcutRecorder
      id={id}
      label={label}
      value={capture}
      others={[selection, clipboard]}
      fallback={SHORTCUT_DEFAULTS.capture}
      save={(value) => saveBinding("capture", value)}
      setStatus={setStatus}
    />
  );
}
