// SPDX-License-Identifier: MIT
// The capture editor's store: holds the editor's state, applies the pure
// steps of model/capture-editor-state to it, and runs the actions that talk
// to the program (reading the image, handing the rendered image over,
// recognition, in-place translation, the result pane's window layout).
// Views read `editor` and receive these functions as callbacks.

import { signal } from "@preact/signals";
import { invoke, invokeBytes, invokeRaw } from "../bridge";
import { encodePng, render, type Point, type TextMeasurer } from "../capture/marks";
import { EDITOR_MESSAGES, OUTPUT_FOR } from "../model/capture-actions";
import type { CaptureResult } from "../model/capture-control";
import * as step from "../model/capture-editor-state";
import type { EditorModel, PaneContent, ResultPane } from "../model/capture-editor-state";
import { currentState } from "../model/capture-history";
import { entryStart, type EditorAction, type Tool, type ToolSettings, type WatermarkDraft } from "../model/capture-tools";
import { planOverlay } from "../model/overlay-translation";
import { channelFor } from "../model/services";
import { closeCaptureEditor, handOverText } from "./capture";
import { panel } from "./panel";

export const editor = signal<EditorModel | null>(null);

const ignore = () => {};

function model(): EditorModel | null {
  return editor.value;
}

/** Applies a pure step to the editor, when one is shown. */
function apply(change: (m: EditorModel) => EditorModel): void {
  const current = model();
  if (current) editor.value = change(current);
}

/** Whether this editor is still the one showing `imageId` (it may have closed or moved on meanwhile). */
function showing(imageId: string): boolean {
  return model()?.capture.imageId === imageId;
}

let measuring: CanvasRenderingContext2D | null = null;
/** A context to measure text with, for selection outlines, tag placement and fitting translated text. */
export function measurer(): TextMeasurer {
  measuring ??= document.createElement("canvas").getContext("2d")!;
  return measuring;
}

// ——— the pure steps, on the shown editor ———

export const chooseTool = (tool: Tool) => apply((m) => step.chooseTool(m, tool));
export const undo = () => apply(step.undo);
export const redo = () => apply(step.redo);
export const deleteSelected = () => apply(step.deleteSelected);
/** Settings for the next mark, or a change to the selected mark (recorded). */
export const changeSettings = (fields: Partial<ToolSettings>) => apply((m) => step.changeSettings(m, fields));
export const retextSelected = (text: string) => apply((m) => step.retextSelected(m, text));
export const flipSelectedTag = () => apply(step.flipSelectedTag);
export const pointerDown = (point: Point, scale: number) => apply((m) => step.pointerDown(m, point, scale, measurer()));
export const pointerMove = (point: Point) => apply((m) => step.pointerMove(m, point));
export const pointerUp = (scale: number) => apply((m) => step.pointerUp(m, scale));
export const fieldClick = (point: Point, scale: number) => apply((m) => step.fieldClick(m, point, scale));
export const typeField = (text: string) => apply((m) => step.typeField(m, text));
export const closeField = (keep: boolean) => apply((m) => step.closeField(m, keep, measurer()));
export const editWatermark = (fields: Partial<WatermarkDraft>) => apply((m) => step.editWatermark(m, fields));
export const commitWatermark = () => apply(step.commitWatermark);
export const discardWatermark = () => apply(step.discardWatermark);
export const changePane = (fields: Partial<ResultPane>) => apply((m) => step.changePane(m, fields));
export const showCode = (index: number) => apply((m) => step.showCode(m, index));

// ——— opening and closing ———

/** Shows the editor for `capture`: reads its image, then runs the action its overlay entry asked for. */
export async function openEditor(capture: CaptureResult): Promise<void> {
  editor.value = step.openedEditor(capture);
  let image: ImageBitmap;
  try {
    const bytes = await invokeBytes("editor_image", { imageId: capture.imageId });
    image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
  } catch {
    if (showing(capture.imageId)) apply(step.imageUnreadable);
    return;
  }
  if (!showing(capture.imageId)) return;
  apply((m) => step.imageRead(m, image));
  const { action } = entryStart(capture.entry);
  if (action !== null) runAction(action);
}

/** The editor leaves the page; a running in-place translation is cancelled. */
export function leaveEditor(): void {
  const job = model()?.overlayJob;
  if (job) invoke("cancel", { id: job }).catch(ignore);
  editor.value = null;
}

/** Escape or "取消": the editor closes and the capture is forgotten. */
export function cancelEditor(): void {
  leaveEditor();
  closeCaptureEditor();
}

// ——— actions ———

/** Renders the image with its marks and crop and hands the PNG to the program for `action`. */
async function output(m: EditorModel, action: EditorAction): Promise<void> {
  const canvas = render(m.image!, step.marksOf(m), currentState(m.history).crop);
  // Sent as bytes, so the request body can be inspected like any other (a blob body cannot).
  const png = await encodePng(canvas).then(
    (blob) => blob.arrayBuffer(),
    () => Promise.reject("export_failed"),
  );
  await invokeRaw("editor_output", png, { "x-image-id": m.capture.imageId, "x-action": OUTPUT_FOR[action] });
}

export async function runAction(action: EditorAction, target?: string): Promise<void> {
  const m = model();
  if (!m || !step.canRun(m)) return;
  const { imageId } = m.capture;
  const job = action === "overlay" ? crypto.randomUUID() : null;
  apply((now) => step.actionStarted(now, action, job, target));
  try {
    await perform(model()!, action, job);
  } catch (code) {
    // A cancelled translation or a closed editor ends without a word.
    if (showing(imageId)) apply((now) => step.actionFailed(now, job, String(code)));
  } finally {
    if (showing(imageId)) apply((now) => step.actionEnded(now, job));
  }
}

async function perform(m: EditorModel, action: EditorAction, job: string | null): Promise<void> {
  const { imageId } = m.capture;
  if (action === "translate") {
    const text = m.pane?.mode === "text" ? m.pane.text : undefined;
    await output(m, action);
    await closePane();
    leaveEditor();
    await handOverText(text);
    return;
  }
  await output(m, action);
  if (!showing(imageId)) return;
  switch (action) {
    case "copy":
      return apply((now) => step.showStatus(now, EDITOR_MESSAGES.copied));
    case "save_png":
      return apply((now) => step.showStatus(now, EDITOR_MESSAGES.saved));
    case "finish":
    case "pin":
      leaveEditor();
      return closeCaptureEditor();
    case "ocr":
      return extractIntoPane(imageId);
    case "qr":
      return readCodes(imageId);
    case "overlay":
      return translateInPlace(imageId, job!);
  }
}

async function extractIntoPane(imageId: string): Promise<void> {
  const { text } = await invoke("extract_text", { imageId });
  if (!showing(imageId)) return;
  apply((now) => step.showStatus(now, ""));
  await openPane({ mode: "text", text, codes: [], current: 0 });
}

async function readCodes(imageId: string): Promise<void> {
  const codes = await invoke("read_capture_qr", { imageId });
  if (!showing(imageId)) return;
  const first = codes[0];
  if (first === undefined) return apply((now) => step.showStatus(now, EDITOR_MESSAGES.noQr));
  apply((now) => step.showStatus(now, ""));
  await openPane({ mode: "qr", text: first.text, codes, current: 0 });
}

async function translateInPlace(imageId: string, job: string): Promise<void> {
  const live = () => showing(imageId) && step.jobCurrent(model()!, job);
  const { text, bounds } = await invoke("extract_text", { imageId });
  if (!live()) return;
  if (text.trim() === "" || bounds === null) throw "no_text";
  const translated = await translateForOverlay(job, text, model()!.overlayTarget);
  if (!live()) return;
  apply((now) => step.overlayTranslated(now, bounds, translated, measurer()));
}

/** The panel's side of in-place translation: its first service and its languages. */
async function translateForOverlay(id: string, text: string, target: string): Promise<string> {
  const detected = await invoke("detect_language", { text }).catch(() => null);
  const plan = planOverlay(panel.value, detected, target);
  if ("error" in plan) throw plan.error;
  const { service, source, target: to } = plan;
  return invoke("translate_overlay", { id, text, source, target: to, channel: channelFor(service) });
}

/** "取消翻译". */
export function cancelOverlay(): void {
  const m = model();
  if (!m) return;
  const { state, cancelled } = step.cancelOverlay(m);
  if (cancelled !== null) invoke("cancel", { id: cancelled }).catch(ignore);
  editor.value = state;
}

// ——— result pane ———

async function openPane(content: PaneContent): Promise<void> {
  const { imageId } = model()!.capture;
  const offset = await invoke("editor_result_layout", { imageId, show: true }).catch(() => 0);
  if (showing(imageId)) apply((now) => step.paneOpened(now, content, offset));
}

/** "返回标注", or Escape while the pane is open. */
export async function closePane(): Promise<void> {
  const m = model();
  if (!m?.pane) return;
  apply(step.paneClosed);
  await invoke("editor_result_layout", { imageId: m.capture.imageId, show: false }).catch(ignore);
}

export async function copyPaneText(): Promise<void> {
  const pane = model()?.pane;
  if (!pane) return;
  try {
    await invoke("copy_text", { text: pane.text });
    changePane({ status: EDITOR_MESSAGES.textCopied });
  } catch {
    changePane({ status: EDITOR_MESSAGES.textCopyFailed });
  }
}

export async function openLink(address: string): Promise<void> {
  await invoke("open_capture_qr_link", { address }).catch(() => changePane({ status: EDITOR_MESSAGES.linkFailed }));
}
