// SPDX-License-Identifier: MIT
// The translation panel's state as plain data, and every change to it as a
// pure function. Changes that drop loading runs name them, so that the store
// can cancel them with the program; nothing here talks to the program.

import { effectiveSource, effectiveTarget, type Detection } from "./language-choice";
import { FALLBACK_PREFERENCES, type Preferences } from "./preferences";
import type { Quota } from "./quota";
import { isLoading, settleRun, type Outcome, type Run } from "./runs";
import { activeServices, FALLBACK_OPTIONS, type Profile, type ServiceId } from "./services";

/** Whether a translation starts by itself once it can; "confirmed" after the user asked for it. */
export type AutoStart = false | true | "confirmed";

/**
 * A permission the panel guides the user to. Screen capture is not offered on
 * first run (nothing grants it on X11); its guide shows when a capture is refused.
 */
export type Guide = "accessibility" | "screen";

export type PanelState = Readonly<{
  text: string;
  /** The status line. */
  status: string;
  preferences: Preferences;
  /** "" = automatic. */
  manualSource: string;
  detection: Detection | null;
  /** "" = automatic; chosen for the current text. */
  manualTarget: string;
  services: readonly ServiceId[];
  profiles: readonly Profile[];
  /** Preferences and options have been read at least once. */
  loaded: boolean;
  runs: readonly Run[];
  pinned: boolean;
  autoStart: AutoStart;
  /** The text came from a capture's text extraction, so it waits for the user's Enter. */
  captured: boolean;
  /** Raised on every change of the text. */
  draftVersion: number;
  quota: Quota | null;
  /** Permission guides still to show, the one shown first. */
  guides: readonly Guide[];
}>;

export const INITIAL_PANEL_STATE: PanelState = {
  text: "",
  status: "",
  preferences: FALLBACK_PREFERENCES,
  manualSource: "",
  detection: null,
  manualTarget: "",
  services: activeServices(FALLBACK_OPTIONS),
  profiles: [],
  loaded: false,
  runs: [],
  pinned: false,
  autoStart: false,
  captured: false,
  draftVersion: 0,
  quota: null,
  guides: [],
};

/** A new state, and the ids of loading runs it dropped (to be cancelled with the program). */
export type Change = Readonly<{ state: PanelState; cancelled: readonly string[] }>;

const unchanged = (state: PanelState): Change => ({ state, cancelled: [] });

export function sourceOf(state: PanelState): string | null {
  return effectiveSource(state.manualSource, state.detection, state.text);
}

export function targetOf(state: PanelState): string | null {
  return effectiveTarget(state.preferences, sourceOf(state), state.manualTarget);
}

/** What the source picker's automatic entry stands for: the detected language of this very text. */
export function detectedSource(state: PanelState): string | null {
  return effectiveSource("", state.detection, state.text);
}

/** What the target picker's automatic entry stands for. */
export function automaticTarget(state: PanelState): string | null {
  return effectiveTarget(state.preferences, sourceOf(state), "");
}

export function isRunning(state: PanelState): boolean {
  return state.runs.some(isLoading);
}

/** Detection has finished for this very text without a language, and no source was chosen by hand. */
export function languageUnknown(state: PanelState): boolean {
  return state.manualSource === "" && state.detection?.text === state.text && state.detection.tag === "";
}

export function canStart(state: PanelState): boolean {
  return (
    state.loaded &&
    state.services.length > 0 &&
    state.text.trim() !== "" &&
    sourceOf(state) !== null &&
    targetOf(state) !== null &&
    !isRunning(state)
  );
}

/** A captured text starts only once the user confirmed it. */
export function shouldAutoStart(state: PanelState): boolean {
  if (!canStart(state)) return false;
  return state.autoStart === "confirmed" || (state.autoStart === true && !state.captured);
}

/**
 * Enter or "翻译": start now when possible; otherwise remember the wish when
 * only a load or a detection stands in the way.
 */
export function requestStart(state: PanelState): "start" | PanelState {
  if (canStart(state)) return "start";
  if (state.text.trim() === "") return state;
  const waiting =
    !state.loaded || (sourceOf(state) === null && !isRunning(state) && state.services.length > 0);
  return waiting ? { ...state, autoStart: "confirmed" } : state;
}

export function clearRuns(state: PanelState): Change {
  const cancelled = state.runs.filter(isLoading).map((run) => run.id);
  return { state: state.runs.length === 0 ? state : { ...state, runs: [] }, cancelled };
}

/** Where a new text came from: each origin resets a little differently. */
export type TextOrigin = "typing" | "paste" | "delivered";

export function changeText(state: PanelState, text: string, origin: TextOrigin): Change {
  const { state: cleared, cancelled } = clearRuns(state);
  const next: PanelState = { ...cleared, text, draftVersion: state.draftVersion + 1 };
  switch (origin) {
    case "typing":
      return { state: { ...next, autoStart: false, status: "" }, cancelled };
    case "paste":
      return { state: { ...next, autoStart: false }, cancelled };
    case "delivered":
      return {
        state: { ...next, captured: false, manualSource: "", manualTarget: "", autoStart: true, status: "" },
        cancelled,
      };
  }
}

/**
 * New loading runs for every active service, or for `only` (a retry), which
 * then replaces just that service's card. Needs a known source and target.
 */
export function startRuns(state: PanelState, newId: () => string, only?: ServiceId): Change {
  const source = sourceOf(state);
  const target = targetOf(state);
  if (source === null || target === null || state.text.trim() === "") return unchanged(state);
  const fresh = (service: ServiceId): Run => ({ id: newId(), service, text: state.text, source, target, state: "loading" });
  if (only === undefined) {
    const { cancelled } = clearRuns(state);
    return { state: { ...state, runs: state.services.map(fresh), autoStart: false }, cancelled };
  }
  const replaced = state.runs.filter((run) => run.service === only);
  const runs = replaced.length > 0
    ? state.runs.map((run) => (run.service === only ? fresh(only) : run))
    : [...state.runs, fresh(only)];
  return {
    state: { ...state, runs, autoStart: false },
    cancelled: replaced.filter(isLoading).map((run) => run.id),
  };
}

/** An outcome for one run, taken only while that run loads. */
export function settle(state: PanelState, id: string, outcome: Outcome): PanelState {
  const runs = settleRun(state.runs, id, outcome);
  return runs === state.runs ? state : { ...state, runs };
}

/** "取消": every loading run ends as cancelled, keeping its card. */
export function cancelRuns(state: PanelState): Change {
  const cancelled = state.runs.filter(isLoading).map((run) => run.id);
  const runs = state.runs.map((run) => (isLoading(run) ? ({ ...run, state: "cancelled" } as Run) : run));
  return { state: cancelled.length === 0 ? state : { ...state, runs }, cancelled };
}

/**
 * "交换方向": the first translation (or the text itself) becomes the text, the
 * old target the source and the old source the target.
 */
export function swapDirection(state: PanelState): Change {
  const source = sourceOf(state);
  const target = targetOf(state);
  if (source === null || target === null) return unchanged(state);
  const translated = state.runs.find((run) => run.state === "completed" && run.translation.trim() !== "");
  const text = translated?.state === "completed" ? translated.translation : state.text;
  const { state: cleared, cancelled } = clearRuns(state);
  return {
    state: {
      ...cleared,
      text,
      draftVersion: text === state.text ? state.draftVersion : state.draftVersion + 1,
      manualSource: target,
      manualTarget: source,
      autoStart: true,
    },
    cancelled,
  };
}

/** A word form picked on the dictionary card becomes the text, read as English and translated. */
export function takeWordForm(state: PanelState, form: string): Change {
  const { state: cleared, cancelled } = clearRuns(state);
  return {
    state: { ...cleared, text: form, draftVersion: state.draftVersion + 1, manualSource: "en", autoStart: true, status: "" },
    cancelled,
  };
}

/** A source chosen by hand ("" = automatic); a different one starts over. */
export function chooseSource(state: PanelState, tag: string): Change {
  if (tag === state.manualSource) return unchanged(state);
  const { state: cleared, cancelled } = clearRuns(state);
  return { state: { ...cleared, manualSource: tag, autoStart: true }, cancelled };
}

/**
 * A target chosen by hand ("" = automatic). The runs start over only when the
 * target in effect changes; saving it as the last manual target is the
 * store's part.
 */
export function chooseTarget(state: PanelState, tag: string): Change {
  if (tag === state.manualTarget) return unchanged(state);
  const chosen: PanelState = { ...state, manualTarget: tag };
  if (targetOf(chosen) === targetOf(state)) return unchanged(chosen);
  const { state: cleared, cancelled } = clearRuns(chosen);
  return { state: { ...cleared, autoStart: true }, cancelled };
}

/** What the status line says when the services cannot be read: at the first load, and at a later one. */
export const LOAD_FAILURES = {
  first: "无法读取翻译服务，请打开设置后重试。",
  reload: "无法读取翻译服务，请重新打开设置。",
} as const;

/**
 * Preferences and options read. A changed list of services (after the first
 * load) drops the runs and any pending start. A read failure's status is
 * over once a read succeeds.
 */
export function applyLoad(
  state: PanelState,
  preferences: Preferences,
  services: readonly ServiceId[],
  profiles: readonly Profile[],
): Change {
  const changed =
    state.loaded &&
    (services.length !== state.services.length || services.some((service, i) => service !== state.services[i]));
  const failureOver = state.status === LOAD_FAILURES.first || state.status === LOAD_FAILURES.reload;
  const next: PanelState = {
    ...state,
    preferences,
    services,
    profiles,
    loaded: true,
    status: failureOver ? "" : state.status,
  };
  if (!changed) return unchanged(next);
  const { state: cleared, cancelled } = clearRuns(next);
  return { state: { ...cleared, autoStart: false }, cancelled };
}

/** A selection or clipboard read that failed: nothing to translate. */
export function selectionFailed(state: PanelState, status: string): Change {
  const { state: cleared, cancelled } = clearRuns(state);
  return { state: { ...cleared, autoStart: false, status }, cancelled };
}

/** Another account signed in or out: the text and everything chosen for it go. */
export function resetForAccount(state: PanelState): Change {
  const { state: cleared, cancelled } = clearRuns(state);
  return {
    state: {
      ...cleared,
      captured: false,
      text: "",
      draftVersion: state.text === "" ? state.draftVersion : state.draftVersion + 1,
      manualSource: "",
      manualTarget: "",
      detection: null,
      status: "",
      autoStart: false,
      quota: null,
    },
    cancelled,
  };
}

/** The card of the official service, when one is shown. */
export function officialRun(state: PanelState): Run | undefined {
  return state.runs.find((run) => run.service === "official");
}

/** The guide in view: the screen guide first, the accessibility guide once it is closed. */
export function shownGuide(state: PanelState): Guide | null {
  return state.guides.includes("screen") ? "screen" : state.guides.includes("accessibility") ? "accessibility" : null;
}

/** Text extracted from a capture: waits in the input for the user's Enter. */
export function takeCapturedText(state: PanelState, text: string, status: string): Change {
  const { state: cleared, cancelled } = clearRuns(state);
  return {
    state: {
      ...cleared,
      text,
      draftVersion: state.draftVersion + 1,
      captured: true,
      manualSource: "",
      autoStart: false,
      status,
    },
    cancelled,
  };
}

/** The capture the text came from is gone: so is the text. */
export function dropCapturedText(state: PanelState): Change {
  if (!state.captured) return unchanged(state);
  const { state: cleared, cancelled } = clearRuns(state);
  return { state: { ...cleared, text: "", captured: false, draftVersion: state.draftVersion + 1 }, cancelled };
}
