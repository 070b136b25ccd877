// SPDX-License-Identifier: MIT
// "系统权限": screen recording and Accessibility, each with a guide to what
// the user does while it is missing. Screen capture has nothing to grant on
// X11, and on Wayland the desktop asks in its own dialog when a capture
// starts, so its guide only says so. While one is missing the state is read
// again every 1.5 s, so granting it shows here without a click.

import { Accessibility, Check, MonitorDot, RefreshCw, type LucideIcon } from "lucide-preact";
import { useEffect, useState } from "preact/hooks";
import { Disclosure } from "../../../components/disclosure";
import type { Permissions } from "../../../model/permissions";
import { openPrivacySettings, readPermissions, setStatus } from "../../../stores/preferences-window";
import { PushButton } from "../../../components/push-button";
import { DESKTOP_WORDS } from "../../../model/desktop-words";
import { XWAYLAND_LIMITS } from "../../../model/session-limits";
import { PageSection } from "../page-section";
import styles from "./permissions-page.module.css";

const POLL_MS = 1500;

type Entry = Readonly<{
  key: "screen" | "accessibility";
  label: string;
  description: string;
  icon: LucideIcon;
}>;

const ENTRIES: readonly Entry[] = [
  { key: "screen", label: "屏幕录制", description: "用于区域截图、长截图与录屏", icon: MonitorDot },
  { key: "accessibility", label: "辅助功能", description: "用于全局划词翻译，读取其他应用选中的文字", icon: Accessibility },
];

export function PermissionsPage({ permissions }: { permissions: Permissions }) {
  const missing = !permissions.screen || !permissions.accessibility;
  useEffect(() => {
    if (!missing) return;
    const timer = setInterval(readPermissions, POLL_MS);
    return () => clearInterval(timer);
  }, [missing]);

  return (
    <PageSection
      heading={DESKTOP_WORDS.permissionsHeading.text}
      action={
        <PushButton label="刷新权限状态" onClick={readPermissions}>
          <RefreshCw size={13} aria-hidden="true" />
          刷新状态
        </PushButton>
      }
      note={[
        missing ? DESKTOP_WORDS.permissionsMissing.text : DESKTOP_WORDS.permissionsGranted.text,
        permissions.xwayland ? XWAYLAND_LIMITS : "",
      ].join("")}
    >
      {ENTRIES.map((entry) => (
        <PermissionEntry key={entry.key} entry={entry} granted={permissions[entry.key]} />
      ))}
    </PageSection>
  );
}

function PermissionEntry({ entry, granted }: { entry: Entry; granted: boolean }) {
  const { key, label, description, icon: Icon } = entry;
  // The guide is open while the permission is missing, until the user folds it.
  const [open, setOpen] = useState(!granted);
  useEffect(() => setOpen(!granted), [granted]);
  const guideId = `guide-${key}`;
  const summary = (
    <>
      <Icon class={styles.icon} size={18} strokeWidth={1.8} aria-hidden="true" />
      <span class={styles.text}>
        <span class={styles.label}>{label}</span>
        <span class={styles.description}>{description}</span>
      </span>
      <span class={styles.badge} data-granted={granted ? "true" : "false"}>
        {granted && <Check size={12} strokeWidth={2.4} aria-hidden="true" />}
        {granted ? "已开启" : "未开启"}
      </span>
    </>
  );
  const name = `${label}，${granted ? "已开启" : "未开启"}`;
  // A granted permission leaves nothing to do, so it has no guide to unfold.
  if (granted) {
    return (
      <div class={styles.entry} data-testid={`permission-${key}`} data-granted="true">
        <div class={styles.summary} role="group" aria-label={name}>
          {summary}
        </div>
      </div>
    );
  }
  return (
    <div class={styles.entry} data-testid={`permission-${key}`} data-granted="false">
      <button
        type="button"
        class={styles.summary}
        aria-label={name}
        aria-expanded={open}
        aria-controls={guideId}
        onClick={() => setOpen(!open)}
      >
        {summary}
      </button>
      <Disclosure open={open} id={guideId}>
        {key === "screen" ? <ScreenGuide /> : <AccessibilityGuide label={label} />}
      </Disclosure>
    </div>
  );
}

/** Nothing to switch on here: the desktop itself asks when a capture needs it. */
function ScreenGuide() {
  return (
    <ol class={styles.steps}>
      <li class={styles.step}>
        <span class={styles.number}>1</span>
        <span class={styles.stepText}>
          <strong>{DESKTOP_WORDS.screenStep.text}</strong>
          <span class={styles.description}>{DESKTOP_WORDS.screenStepDetails.text}</span>
        </span>
      </li>
    </ol>
  );
}

/** This desktop has no list to add the program to: the button switches its accessibility on. */
function AccessibilityGuide({ label }: { label: string }) {
  return (
    <ol class={styles.steps}>
      <li class={styles.step}>
        <span class={styles.number}>1</span>
        <span class={styles.stepText}>
          <strong>开启桌面的辅助功能</strong>
          <span class={styles.description}>开启前已经打开的程序（如浏览器）需要重新打开，才能读取其中选中的文字。</span>
        </span>
        <PushButton
          label={`开启${label}`}
          onClick={() =>
            openPrivacySettings(false)
              .then(readPermissions)
              .catch(() => setStatus("无法开启辅助功能：这个桌面没有辅助功能服务（at-spi2-core）。"))
          }
        >
          开启
        </PushButton>
      </li>
    </ol>
  );
}
