// SPDX-License-Identifier: MIT
// The preferences window's store: which page is open and the trail behind
// it, the release and update state, permissions and shortcut bindings, the
// account, the feedback form and the page's status line. The preferences
// record and the interface options live in their own stores; this one saves
// them the way the window does.

import { signal } from "@preact/signals";
import { insideApplication, invoke, listen } from "../bridge";
import type { Account, AccountQuota } from "../model/account";
import { FALLBACK_PERMISSIONS, type Permissions } from "../model/permissions";
import { changePreferences, preferencesSaveMessage, type Preferences } from "../model/preferences";
import { back, canGoBack, firstPage, pageFromName, visit, type PageId } from "../model/preferences-pages";
import {
  checkFailureMessage,
  checksInApp,
  FALLBACK_RELEASE,
  installFailureMessage,
  UPDATE_MESSAGES,
  type ReleaseInfo,
  type UpdateNotice,
} from "../model/updates";
import { followPreferences, storePreferences } from "./preferences";
import { followUiOptions, setUiOption, uiOptions } from "./ui-options";

export type WindowState = Readonly<{
  trail: readonly PageId[];
  release: ReleaseInfo;
  notice: UpdateNotice | null;
  installing: boolean;
  permissions: Permissions;
  account: Account | null;
  /** The last official quota read, here or on the account page: a local test account shows in it. */
  quota: AccountQuota | null;
  captureFolder: string;
  feedbackOpen: boolean;
  /** "提交反馈" was pressed while signed out: the form opens once an account appears. */
  feedbackWaiting: boolean;
  /** What the feedback form holds; kept while the form is away for a sign-in, emptied once sent. */
  feedbackText: string;
  status: string;
}>;

export const preferencesWindow = signal<WindowState>({
  trail: [firstPage(location.search)],
  release: FALLBACK_RELEASE,
  notice: null,
  installing: false,
  permissions: FALLBACK_PERMISSIONS,
  account: null,
  quota: null,
  captureFolder: "",
  feedbackOpen: false,
  feedbackWaiting: false,
  feedbackText: "",
  status: "",
});

const MESSAGES = {
  optionFailed: "保存失败，请重试",
  folderReadFailed: "无法读取截图保存设置。",
  folderUpdateFailed: "截图保存设置更新失败，请重试。",
  feedbackSent: "反馈已收到，谢谢。",
  feedbackFailed: "反馈未发送，请检查网络连接后重试。",
} as const;

/** Feedback refusals that mean "sign in first". */
const SIGN_IN_CODES = new Set(["login_required", "session_expired", "account_changed", "unauthorized"]);

const ignore = () => {};

function state(): WindowState {
  return preferencesWindow.value;
}

function update(change: Partial<WindowState>): void {
  preferencesWindow.value = { ...state(), ...change };
  followFeedback();
}

export function currentPage(s: WindowState): PageId {
  return s.trail.at(-1)!;
}

export function signedIn(account: Account | null): boolean {
  return typeof account?.avatarSeed === "string" && account.avatarSeed !== "";
}

/** The feedback form follows the account: it waits for a sign-in, and a sign-out closes it. */
function followFeedback(): void {
  const s = state();
  if (s.feedbackWaiting && signedIn(s.account) && currentPage(s) === "account") {
    preferencesWindow.value = { ...s, trail: visit(s.trail, "about"), feedbackWaiting: false, feedbackOpen: true, status: "" };
  } else if (s.feedbackOpen && !signedIn(s.account)) {
    preferencesWindow.value = { ...s, feedbackOpen: false };
  }
}

export function setStatus(status: string): void {
  update({ status });
}

/** Opens a page; the status line starts empty on every page. */
export function openPage(page: PageId): void {
  const trail = visit(state().trail, page);
  if (trail !== state().trail) update({ trail, status: "" });
}

export function goBack(): void {
  if (canGoBack(state().trail)) update({ trail: back(state().trail), status: "" });
}

export async function readAccount(): Promise<void> {
  const account = await invoke("get_account").catch(() => undefined);
  // A failed refresh keeps the account shown.
  if (account !== undefined) update({ account });
}

export async function readPermissions(): Promise<void> {
  const answer = await invoke("permissions").catch(() => null);
  if (answer !== null) update({ permissions: { ...FALLBACK_PERMISSIONS, ...answer } });
}

/**
 * The quota tells a local test account; a failed read keeps the last one
 * shown. The account page reads the quota itself and hands every read here,
 * so while it is shown the window does not ask the gateway a second time.
 */
export async function readQuota(): Promise<void> {
  if (currentPage(state()) === "account") return;
  const quota = await invoke("get_quota").catch(() => undefined);
  if (quota !== undefined) update({ quota });
}

/** After every quota read of the account page (its quota, null when it failed): the account may have changed under it. */
export async function afterQuotaRead(quota: AccountQuota | null): Promise<void> {
  if (quota !== null) update({ quota });
  await readAccount();
  await invoke("settings_changed").catch(ignore);
}

/**
 * Merges a change into the preferences (keeping the two languages apart) and
 * stores the record; true once stored. A refusal is shown on the status line.
 */
export async function savePreferences(change: Partial<Preferences>): Promise<boolean> {
  try {
    await storePreferences((preferences) => changePreferences(preferences, change));
  } catch (code) {
    setStatus(preferencesSaveMessage(String(code)));
    return false;
  }
  await invoke("settings_changed").catch(ignore);
  setStatus("");
  return true;
}

/** Stores one interface option; "remember" carries the owner it was shown for. True once stored. */
export async function saveOption(name: string, value: unknown): Promise<boolean> {
  const owner = uiOptions.value?.owner;
  const expectedOwner = name === "remember" && typeof owner === "string" ? owner : undefined;
  try {
    await setUiOption(name, value, expectedOwner);
    return true;
  } catch {
    setStatus(MESSAGES.optionFailed);
    return false;
  }
}

/** The capture or clipboard shortcut; true once bound and stored. */
export async function saveBinding(which: "capture" | "clipboard", value: string): Promise<boolean> {
  try {
    await invoke(which === "capture" ? "set_capture_shortcut" : "set_clipboard_shortcut", { value });
  } catch {
    return false;
  }
  const permissions =
    which === "capture"
      ? { ...state().permissions, captureBinding: value, captureShortcut: value !== "" }
      : { ...state().permissions, clipboardBinding: value, clipboardShortcut: value !== "" };
  update({ permissions });
  return true;
}

/** Tells the program a shortcut field records (or stopped); a failure only costs the program's help with keys. */
export function setShortcutRecording(active: boolean): void {
  invoke("set_shortcut_recording", { active }).catch(ignore);
}

export async function readCaptureFolder(): Promise<void> {
  try {
    update({ captureFolder: await invoke("capture_save_location") });
  } catch {
    setStatus(MESSAGES.folderReadFailed);
  }
}

export async function chooseCaptureFolder(): Promise<void> {
  try {
    update({ captureFolder: await invoke("update_capture_save_location") });
  } catch {
    setStatus(MESSAGES.folderUpdateFailed);
  }
}

export async function openPrivacySettings(screen: boolean): Promise<void> {
  await invoke("privacy_settings", { screen });
}

export async function openProjectSite(): Promise<void> {
  await invoke("open_project_site").catch(() => setStatus(UPDATE_MESSAGES.siteFailed));
}

let latestCheck = 0;

/** Looks for a newer release; a check the user started reports how it went, a background one stays quiet. */
export async function checkForUpdate(byUser: boolean): Promise<void> {
  const check = ++latestCheck;
  if (byUser) setStatus(UPDATE_MESSAGES.checking);
  try {
    const notice = await invoke("check_update");
    if (check !== latestCheck) return;
    update({ notice });
    if (byUser) setStatus(notice === null ? UPDATE_MESSAGES.current : "");
  } catch (code) {
    if (check === latestCheck && byUser) setStatus(checkFailureMessage(String(code)));
  }
}

export async function installUpdate(): Promise<void> {
  update({ installing: true });
  try {
    const { status, dropNotice } = await invoke("install_update");
    update(dropNotice ? { notice: null, status } : { status });
  } catch (code) {
    setStatus(installFailureMessage(String(code)));
  } finally {
    update({ installing: false });
  }
}

async function readRelease(): Promise<void> {
  const release = await invoke("release_info").catch(() => null);
  if (release !== null) update({ release });
}

/** "提交反馈": the form, or first the sign-in on the account page. */
export function askForFeedback(): void {
  if (signedIn(state().account)) {
    update({ feedbackOpen: true });
    return;
  }
  update({ feedbackWaiting: true, feedbackOpen: false, account: null });
  openPage("account");
}

export function closeFeedback(): void {
  update({ feedbackOpen: false });
}

export function editFeedback(feedbackText: string): void {
  update({ feedbackText });
}

/** Sends the form's text; true when it arrived (the form then empties and closes). */
export async function submitFeedback(): Promise<boolean> {
  try {
    await invoke("submit_feedback", { message: state().feedbackText.trim() });
  } catch (code) {
    if (SIGN_IN_CODES.has(String(code))) {
      update({ account: null });
      askForFeedback();
    } else {
      setStatus(MESSAGES.feedbackFailed);
    }
    return false;
  }
  update({ feedbackOpen: false, feedbackText: "", status: MESSAGES.feedbackSent });
  return true;
}

/**
 * Starts the window's life: the stores it reads, the program's events, and
 * the refreshes on focus. Returns the teardown.
 */
export function mountPreferencesWindow(): () => void {
  const stops = [followPreferences(), followUiOptions()];
  const inAppUpdates = () => checksInApp(state().release.updateMode);
  readRelease().then(() => {
    if (inAppUpdates()) checkForUpdate(false);
  });
  readPermissions();
  readAccount();
  readQuota();
  if (insideApplication()) {
    stops.push(
      listen("preference-tab", (tab) => openPage(pageFromName(tab))),
      listen("account-changed", () => {
        readAccount();
        readQuota();
      }),
    );
  }
  const onFocus = () => {
    readPermissions();
    readAccount();
    readQuota();
    if (inAppUpdates()) checkForUpdate(false);
  };
  window.addEventListener("focus", onFocus);
  return () => {
    for (const stop of stops) stop();
    window.removeEventListener("focus", onFocus);
  };
}
