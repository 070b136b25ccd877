// SPDX-License-Identifier: MIT
// The capture control's store: the capture held from `start_capture` until it
// is discarded, the quick exports that need no editor, text extraction into
// the panel, and the editor's showing and hiding. Every capture answer is
// checked against the capture in hand when it arrives, since the user may
// have started or discarded another meanwhile.

import { signal } from "@preact/signals";
import { invoke, listen } from "../bridge";
import {
  CAPTURE_MESSAGES,
  EXPORT_DONE,
  exportFailure,
  extractFailure,
  quickAction,
  startFailure,
  type CaptureResult,
  type ExportAction,
} from "../model/capture-control";
import { forgetCapturedText, panel, receiveCapturedText, setStatus, closeGuide, showGuide } from "./panel";

export type CaptureControl = Readonly<{
  /** A `start_capture` is waiting for the user's selection. */
  starting: boolean;
  held: CaptureResult | null;
  editorShown: boolean;
  extracting: boolean;
}>;

const IDLE: CaptureControl = { starting: false, held: null, editorShown: false, extracting: false };

export const capture = signal<CaptureControl>(IDLE);

const ignore = () => {};

/** Raised by every start and discard: an answer meant for an older capture finds it changed. */
let generation = 0;

function change(fields: Partial<CaptureControl>): void {
  capture.value = { ...capture.value, ...fields };
}

function stillHeld(imageId: string): boolean {
  return capture.value.held?.imageId === imageId;
}

/** Forgets the held capture with the program, and the panel's text that came from it. */
export function discardCapture(): void {
  const { held } = capture.value;
  generation++;
  if (held === null) return;
  invoke("discard_image", { imageId: held.imageId }).catch(ignore);
  forgetCapturedText();
  change({ held: null, editorShown: false, extracting: false });
}

/** The camera button and the capture shortcut. */
export async function startCapture(): Promise<void> {
  if (capture.value.starting || capture.value.editorShown) return;
  discardCapture();
  const mine = generation;
  change({ starting: true });
  closeGuide("screen");
  let result: CaptureResult | null;
  try {
    result = await invoke("start_capture");
  } catch (code) {
    if (mine !== generation) return;
    change({ starting: false });
    const failure = startFailure(String(code));
    if ("guide" in failure) showGuide("screen");
    else setStatus(failure.status);
    return;
  }
  if (mine !== generation) {
    if (result) invoke("discard_image", { imageId: result.imageId }).catch(ignore);
    return;
  }
  if (result === null) {
    change({ starting: false });
    setStatus(CAPTURE_MESSAGES.captureFailed);
    return;
  }
  const action = quickAction(result.entry);
  change({ starting: false, held: result, editorShown: action === null && result.editable });
  if (action !== null) await exportCapture(action, true);
}

/**
 * Exports the held capture as it is; a quick action from the overlay then
 * forgets it, since nothing else is to come of that capture.
 */
export async function exportCapture(action: ExportAction, thenDiscard = false): Promise<void> {
  const { held } = capture.value;
  if (held === null) return;
  try {
    await invoke("export_image", { imageId: held.imageId, action });
    setStatus(EXPORT_DONE[action]);
  } catch (code) {
    setStatus(exportFailure(String(code)));
  }
  if (thenDiscard && stillHeld(held.imageId)) discardCapture();
}

/**
 * Puts the capture's text into the panel: the text the editor handed over, or
 * the program's reading of the held image. It lands only if the capture is
 * still held and nobody changed the panel's text meanwhile. Text the editor
 * sent to be translated asks the user to check it first.
 */
async function extract(forReview: boolean, handedOver?: string): Promise<void> {
  const { held } = capture.value;
  if (held === null || capture.value.extracting) return;
  forgetCapturedText();
  const draft = panel.value.draftVersion;
  change({ extracting: true });
  let text: string;
  try {
    text = handedOver ?? (await readText(held.imageId));
  } catch (code) {
    if (!stillHeld(held.imageId)) return;
    change({ extracting: false });
    setStatus(extractFailure(String(code)));
    return;
  }
  if (!stillHeld(held.imageId)) return;
  change({ extracting: false });
  if (panel.value.draftVersion !== draft) return;
  receiveCapturedText(text, forReview ? CAPTURE_MESSAGES.extractedForReview : CAPTURE_MESSAGES.extracted);
}

/** "取出文字" for a capture that cannot be edited. */
export function extractIntoPanel(): Promise<void> {
  return extract(false);
}

async function readText(imageId: string): Promise<string> {
  const { text } = await invoke("extract_text", { imageId });
  return text;
}

/** "返回截图编辑": the hidden editor comes back for the same capture. */
export async function resumeEditor(): Promise<void> {
  const { held } = capture.value;
  if (held === null || !held.editable || capture.value.editorShown) return;
  forgetCapturedText();
  try {
    await invoke("resume_editor", { imageId: held.imageId });
    if (stillHeld(held.imageId)) change({ editorShown: true });
  } catch {
    if (stillHeld(held.imageId)) setStatus(CAPTURE_MESSAGES.resumeFailed);
  }
}

/** The editor ends: the window leaves the region, the capture is forgotten, and a failure says why. */
export function closeCaptureEditor(message = ""): void {
  invoke("close_editor").catch(ignore);
  discardCapture();
  if (message !== "") setStatus(message);
}

/** The editor hands its text to the panel and hides; the capture stays for "返回截图编辑". */
export async function handOverText(text?: string): Promise<void> {
  change({ editorShown: false });
  await invoke("close_editor").catch(ignore);
  await extract(true, text);
}

/** Starts the control's life in the panel; returns the teardown, which forgets a held capture. */
export function mountCaptureControl(): () => void {
  const unlisteners = [
    listen("capture-shortcut", () => startCapture()),
    // The program ended the capture itself: nothing is held or running any more.
    listen("capture-closed", () => {
      generation++;
      capture.value = IDLE;
    }),
    listen("account-changed", () => {
      if (capture.value.held !== null || capture.value.editorShown) closeCaptureEditor();
    }),
  ];
  return () => {
    for (const unlisten of unlisteners) unlisten();
    discardCapture();
  };
}
