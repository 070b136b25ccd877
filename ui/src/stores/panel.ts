// SPDX-License-Identifier: MIT
// The translation panel's store: holds the panel's state, talks to the
// program for it, and reacts to the program's events. Views read `panel` and
// call the actions; every decision about the state is a pure function of
// model/panel-state.

import { signal } from "@preact/signals";
import { insideApplication, invoke, listen } from "../bridge";
import { DESKTOP_WORDS } from "../model/desktop-words";
import type { DictionaryEntry } from "../model/dictionary";
import { showsDictionary } from "../model/english-word";
import {
  applyLoad,
  cancelRuns,
  changeText,
  dropCapturedText,
  chooseSource,
  chooseTarget,
  INITIAL_PANEL_STATE,
  LOAD_FAILURES,
  officialRun,
  requestStart,
  resetForAccount,
  selectionFailed,
  settle,
  shouldAutoStart,
  sourceOf,
  startRuns,
  swapDirection,
  takeCapturedText,
  takeWordForm,
  type Change,
  type Guide,
  type PanelState,
} from "../model/panel-state";
import { changePreferences } from "../model/preferences";
import { quotaRecheckDelay } from "../model/quota";
import { newRunId, parseTranslationEvent } from "../model/runs";
import { parseSelectionEvent } from "../model/selection-event";
import { activeServices, channelFor, isPersonal, type Profile, type ServiceId } from "../model/services";

export const panel = signal<PanelState>(INITIAL_PANEL_STATE);

/** The dictionary card's entry for `word` (null: not in the dictionary, or the lookup failed). */
export type DictionaryLookup = Readonly<{ word: string; entry: DictionaryEntry | null }>;
export const dictionary = signal<DictionaryLookup | null>(null);

/** Raised when the input should take focus with the caret at its end. */
export const inputFocusRequests = signal(0);

const MESSAGES = {
  shortcutUnavailable: "快捷键不可用，请更换组合。",
  emptyClipboard: "剪贴板中没有可翻译的文字。",
  noSelection: "未读取到选中的文字。",
  copied: "已复制",
  copyFailed: DESKTOP_WORDS.copyFailed.text,
  pasteEmpty: "剪贴板中没有文字",
  pasteRefused: DESKTOP_WORDS.pasteRefused.text,
  preferencesFailed: "无法打开设置",
  saveFailed: "设置未保存，请重试。",
  shortcutConflict: "组合已被占用，请更换快捷键。",
  invalidShortcut: DESKTOP_WORDS.invalidShortcut.text,
} as const;

/** setTimeout keeps delays in 32 bits; a reset further away is re-checked on focus anyway. */
const LONGEST_TIMER = 2 ** 31 - 1;

const ignore = () => {};

let loadGeneration = 0;
let quotaRequest = 0;
let quotaTimer: ReturnType<typeof setTimeout> | undefined;

function state(): PanelState {
  return panel.value;
}

/** Applies a change: cancels what it dropped, then lets the program-side reactions follow. */
function commit(change: Change | PanelState): void {
  const { state: next, cancelled } = "cancelled" in change ? change : { state: change, cancelled: [] };
  const before = panel.value;
  panel.value = next;
  for (const id of cancelled) invoke("cancel", { id }).catch(ignore);
  react(before, next);
}

function react(before: PanelState, after: PanelState): void {
  if (!insideApplication()) return;
  if (after.text !== before.text && after.text.trim() !== "") detect(after.text);
  const dictionaryWord = dictionaryWordOf(after);
  if (dictionaryWord !== null && dictionaryWord !== dictionaryWordOf(before)) lookUp(dictionaryWord);
  const officialNow = officialRun(after)?.state;
  if (officialNow !== undefined && officialNow !== officialRun(before)?.state && officialNow !== "loading") refreshQuota();
  if (shouldAutoStart(after)) start();
}

function dictionaryWordOf(s: PanelState): string | null {
  return showsDictionary(s.text, sourceOf(s)) ? s.text.trim() : null;
}

function detect(text: string): void {
  const settleDetection = (tag: string) => {
    // An answer for a text that has since changed is never used.
    if (state().text === text) commit({ ...state(), detection: { text, tag } });
  };
  invoke("detect_language", { text }).then(
    (tag) => settleDetection(tag ?? ""),
    () => settleDetection(""),
  );
}

function lookUp(word: string): void {
  const settleLookup = (entry: DictionaryEntry | null) => {
    // The card may have gone (or moved to another word) while the program looked.
    if (dictionaryWordOf(state()) === word) dictionary.value = { word, entry };
  };
  invoke("lookup_word", { word }).then(
    (entry) => settleLookup(entry),
    () => settleLookup(null),
  );
}

/** The dictionary lookup that belongs to the current text, if the card is due. */
export function currentDictionary(s: PanelState, lookup: DictionaryLookup | null): DictionaryLookup | null {
  const word = dictionaryWordOf(s);
  return word !== null && lookup?.word === word ? lookup : null;
}

function start(only?: ServiceId): void {
  const before = state();
  const change = startRuns(before, newRunId, only);
  if (change.state === before) return;
  const fresh = change.state.runs.filter((run) => !before.runs.includes(run));
  commit(change);
  for (const run of fresh) {
    const { id, text, source, target, service } = run;
    invoke("translate", { id, text, source, target, channel: channelFor(service) }).catch((code) =>
      commit(settle(state(), id, { state: "failed", code: String(code) })),
    );
  }
}

async function load(failure: string): Promise<void> {
  const generation = ++loadGeneration;
  try {
    const [preferences, options] = await Promise.all([invoke("get_preferences"), invoke("ui_options")]);
    const services = activeServices(options);
    let profiles: readonly Profile[] = state().profiles;
    if (services.some(isPersonal)) {
      // Without the list the cards still work; they are only named "个人 API".
      profiles = await invoke("list_personal_profiles").catch(() => profiles);
    }
    if (generation !== loadGeneration) return;
    commit(applyLoad(state(), preferences, services, profiles));
    refreshQuota();
  } catch {
    if (generation === loadGeneration) commit({ ...state(), status: failure });
  }
}

async function bindSelectionShortcut(): Promise<void> {
  const preferences = await invoke("get_preferences").catch(() => null);
  if (preferences === null) return;
  await invoke("bind_shortcut", { value: preferences.shortcut }).catch(() =>
    commit({ ...state(), status: MESSAGES.shortcutUnavailable }),
  );
}

function refreshQuota(): void {
  const s = state();
  if (!insideApplication() || !s.loaded || !s.services.includes("official")) return;
  const request = ++quotaRequest;
  clearTimeout(quotaTimer);
  invoke("get_quota").then(
    (quota) => {
      if (request !== quotaRequest) return;
      commit({ ...state(), quota });
      const delay = quota === null ? null : quotaRecheckDelay(quota, Date.now());
      if (delay !== null && delay <= LONGEST_TIMER) quotaTimer = setTimeout(refreshQuota, delay);
    },
    () => request === quotaRequest && commit({ ...state(), quota: null }),
  );
}

/** First run: offers each missing permission's guide once per installation. */
async function offerGuides(): Promise<void> {
  const permissions = await invoke("permissions").catch(() => null);
  if (permissions === null) return;
  const offered: Guide[] = [];
  for (const guide of ["accessibility"] as const) {
    const key = `guide-${guide}`;
    if (permissions[guide] !== false || localStorage.getItem(key) !== null) continue;
    localStorage.setItem(key, "seen");
    offered.push(guide);
  }
  if (offered.length > 0) commit({ ...state(), guides: [...state().guides, ...offered] });
}

/** A shown guide closes itself once its permission has been granted. */
async function recheckGuides(): Promise<void> {
  if (state().guides.length === 0) return;
  const permissions = await invoke("permissions").catch(() => null);
  if (permissions === null) return;
  const guides = state().guides.filter((guide) => permissions[guide] !== true);
  if (guides.length !== state().guides.length) commit({ ...state(), guides });
}

function onSelection(payload: unknown): void {
  inputFocusRequests.value++;
  const selection = parseSelectionEvent(payload);
  if (selection.kind === "text") {
    commit(changeText(state(), selection.text, "delivered"));
    return;
  }
  const { code } = selection;
  if (code === "permission_denied") {
    const guides: Guide[] = state().guides.includes("accessibility")
      ? [...state().guides]
      : [...state().guides, "accessibility"];
    commit(selectionFailed({ ...state(), guides }, ""));
    return;
  }
  commit(selectionFailed(state(), code === "empty_clipboard" ? MESSAGES.emptyClipboard : MESSAGES.noSelection));
}

function onTranslation(payload: unknown): void {
  const event = parseTranslationEvent(payload);
  if (event === null) return;
  const { id, ...outcome } = event;
  commit(settle(state(), id, outcome));
}

function onAccountChanged(): void {
  commit(resetForAccount(state()));
  refreshQuota();
}

function onFocus(): void {
  refreshQuota();
  recheckGuides();
}

/**
 * Starts the panel's life in its window: subscriptions, the first load, the
 * selection shortcut and the first-run guides. Outside the application none
 * of that happens and the panel never becomes ready. Returns the teardown.
 */
export function mountPanel(): () => void {
  if (!insideApplication()) return ignore;
  const unlisteners = [listen("selection", onSelection)];
  bindSelectionShortcut();
  load(LOAD_FAILURES.first);
  unlisteners.push(
    listen("settings-changed", () => load(LOAD_FAILURES.reload)),
    listen("translation", onTranslation),
    listen("account-changed", onAccountChanged),
  );
  offerGuides();
  window.addEventListener("focus", onFocus);
  return () => {
    for (const unlisten of unlisteners) unlisten();
    window.removeEventListener("focus", onFocus);
    clearTimeout(quotaTimer);
    commit(cancelRuns(state()));
  };
}

/** The user edited the input. */
export function typeText(text: string): void {
  commit(changeText(state(), text, "typing"));
}

/** Enter or "翻译". */
export function translateNow(): void {
  const wish = requestStart(state());
  if (wish === "start") start();
  else commit(wish);
}

/** "取消": every loading run ends, its card stays. */
export function cancelTranslation(): void {
  commit(cancelRuns(state()));
}

/** "重试" on one card. */
export function retry(service: ServiceId): void {
  start(service);
}

export function swapLanguages(): void {
  commit(swapDirection(state()));
}

export function pickSource(tag: string): void {
  commit(chooseSource(state(), tag));
}

/** A target chosen by hand; a language (not automatic) is kept as the last manual target. */
export async function pickTarget(tag: string): Promise<void> {
  if (tag === state().manualTarget) return;
  commit(chooseTarget(state(), tag));
  // Before the first load the record in hand is the fallback, which must not overwrite the stored one.
  if (tag === "" || !state().loaded) return;
  const preferences = changePreferences(state().preferences, { lastManualTarget: tag });
  try {
    await invoke("save_preferences", preferences);
    commit({ ...state(), preferences });
  } catch (code) {
    const message =
      code === "shortcut_conflict"
        ? MESSAGES.shortcutConflict
        : code === "invalid_shortcut"
          ? MESSAGES.invalidShortcut
          : MESSAGES.saveFailed;
    commit({ ...state(), status: message });
  }
}

/** A word form on the dictionary card. */
export function pickWordForm(form: string): void {
  commit(takeWordForm(state(), form));
}

export function setStatus(status: string): void {
  commit({ ...state(), status });
}

/** Copies through the program, or the browser's clipboard outside it. */
export async function copyText(text: string): Promise<void> {
  try {
    if (insideApplication()) await invoke("copy_text", { text });
    else await navigator.clipboard.writeText(text);
    setStatus(MESSAGES.copied);
  } catch {
    setStatus(MESSAGES.copyFailed);
  }
}

/** "粘贴": the clipboard's text becomes the text, without starting a translation. */
export async function pasteText(): Promise<void> {
  let text: string;
  try {
    text = await navigator.clipboard.readText();
  } catch {
    inputFocusRequests.value++;
    setStatus(MESSAGES.pasteRefused);
    return;
  }
  if (text === "") {
    setStatus(MESSAGES.pasteEmpty);
    return;
  }
  commit(changeText(state(), text, "paste"));
}

export async function openPreferences(tab: string): Promise<void> {
  await invoke("open_preferences", { tab }).catch(() => setStatus(MESSAGES.preferencesFailed));
}

export function setPinned(pinned: boolean): void {
  commit({ ...state(), pinned });
  // Pinning cannot fail in the program; outside it there is no window to pin.
  invoke("panel_pin", { pinned }).catch(ignore);
}

/** A press on the header starts moving the window. */
export function dragPanel(): void {
  if (insideApplication()) invoke("drag_panel").catch(ignore);
}

export function sizePanel(height: number): void {
  if (insideApplication()) invoke("size_panel", { height }).catch(ignore);
}

/** Text extracted from a capture becomes the input, focused, waiting for Enter. */
export function receiveCapturedText(text: string, status: string): void {
  inputFocusRequests.value++;
  commit(takeCapturedText(state(), text, status));
}

/** The capture is going: text that came from it goes too. */
export function forgetCapturedText(): void {
  commit(dropCapturedText(state()));
}

export function showGuide(guide: Guide): void {
  if (!state().guides.includes(guide)) commit({ ...state(), guides: [...state().guides, guide] });
}

export function closeGuide(guide: Guide): void {
  commit({ ...state(), guides: state().guides.filter((shown) => shown !== guide) });
}

export async function openPrivacySettings(guide: Guide): Promise<void> {
  await invoke("privacy_settings", { screen: guide === "screen" });
  // Accessibility is on as soon as the command answers: the guide closes now.
  await recheckGuides();
}
