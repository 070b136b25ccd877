// SPDX-License-Identifier: MIT
// The preferences window's sidebar: the account button, the page list (with
// a dot on "系统权限" while a permission is missing), and the update area.

import {
  Camera,
  ChevronRight,
  Info,
  Languages,
  Layers,
  RefreshCw,
  RotateCcwClock,
  Settings,
  ShieldCheck,
  Star,
  UserRound,
  type LucideIcon,
} from "lucide-preact";
import { IconButton } from "../../../components/icon-button";
import { accountButtonLabel, type AccountQuota } from "../../../model/account";
import { DESKTOP_WORDS } from "../../../model/desktop-words";
import { SIDEBAR_PAGES, type PageId } from "../../../model/preferences-pages";
import { checksInApp, type ReleaseInfo, type UpdateNotice } from "../../../model/updates";
import {
  checkForUpdate,
  installUpdate,
  openPage,
  openProjectSite,
  signedIn,
} from "../../../stores/preferences-window";
import type { Account } from "../../../model/account";
import { Avatar } from "../avatar";
import styles from "./sidebar.module.css";

const ICONS: Readonly<Record<PageId, LucideIcon>> = {
  general: Settings,
  language: Languages,
  services: Layers,
  capture: Camera,
  permissions: ShieldCheck,
  favorite: Star,
  recent: RotateCcwClock,
  about: Info,
  account: UserRound,
};

type Props = {
  page: PageId;
  account: Account | null;
  /** The last official quota read: a local test account is known by it. */
  quota: AccountQuota | null;
  permissionMissing: boolean;
  release: ReleaseInfo;
  notice: UpdateNotice | null;
  installing: boolean;
};

export function Sidebar({ page, account, quota, permissionMissing, release, notice, installing }: Props) {
  return (
    <nav class={styles.sidebar} aria-label="设置页面" data-testid="preferences-sidebar">
      <AccountButton account={account} quota={quota} current={page === "account"} />
      <ul class={styles.pages}>
        {SIDEBAR_PAGES.map(({ id, title }) => {
          const Icon = ICONS[id];
          return (
            <li key={id}>
              <button
                type="button"
                class={styles.page}
                aria-current={id === page ? "page" : undefined}
                onClick={() => openPage(id)}
                data-page={id}
              >
                <Icon class={styles.icon} size={16} strokeWidth={1.8} aria-hidden="true" />
                <span class={styles.title}>{title}</span>
                {id === "permissions" && permissionMissing && (
                  <span class={styles.dot} data-testid="permissions-dot" aria-label="有权限未开启" role="img" />
                )}
                <ChevronRight class={styles.chevron} size={14} aria-hidden="true" />
              </button>
            </li>
          );
        })}
      </ul>
      <UpdateArea release={release} notice={notice} installing={installing} />
    </nav>
  );
}

function AccountButton({ account, quota, current }: { account: Account | null; quota: AccountQuota | null; current: boolean }) {
  const seed = typeof account?.avatarSeed === "string" && account.avatarSeed !== "" ? account.avatarSeed : null;
  const label = accountButtonLabel(signedIn(account), quota);
  return (
    <button
      type="button"
      class={styles.account}
      aria-current={current ? "page" : undefined}
      aria-label={label === "登录" ? "账户登录" : undefined}
      onClick={() => openPage("account")}
      data-testid="account-button"
    >
      {seed === null ? (
        <span class={styles.userIcon}>
          <UserRound size={18} strokeWidth={1.8} aria-hidden="true" />
        </span>
      ) : (
        <Avatar seed={seed} size={32} />
      )}
      <span class={styles.accountLabel}>{label}</span>
    </button>
  );
}

function UpdateArea({ release, notice, installing }: Pick<Props, "release" | "notice" | "installing">) {
  if (notice !== null || installing) {
    return (
      <div class={styles.footer}>
        <button
          type="button"
          class={styles.update}
          data-priority={notice?.priority ?? "normal"}
          title={notice ? `可用版本 ${notice.version}` : undefined}
          disabled={installing}
          onClick={installUpdate}
        >
          {installing ? "正在更新…" : "更新 Quilo"}
        </button>
      </div>
    );
  }
  const { updateMode, version, websiteConfigured } = release;
  return (
    <div class={styles.footer} data-testid="update-area">
      {version !== "" && (
        <span class={styles.version} aria-label={`当前版本 ${version}`}>
          v{version}
        </span>
      )}
      {checksInApp(updateMode) && <IconButton label="检查更新" icon={RefreshCw} onClick={() => checkForUpdate(true)} />}
      {updateMode === "app-store" && <span class={styles.storeNote}>{DESKTOP_WORDS.appStoreUpdates.text}</span>}
      {updateMode === "manual" && websiteConfigured && (
        <button type="button" class={styles.link} onClick={openProjectSite}>
          官网下载新版
        </button>
      )}
    </div>
  );
}
