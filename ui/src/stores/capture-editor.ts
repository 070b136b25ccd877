// SPDX-License-Identifier: MIT
// The capture editor's store: the image, the history of marks, the tools,
// the open text field and watermark draft, the running action and the
// result pane. Views read `editor` and call the actions; the decisions are
// pure functions of model/capture-*.

import { signal } from "@preact/signals";
import { invoke, invokeBytes, invokeRaw } from "../bridge";
import {
  encodePng,
  fitOverlayText,
  flipTagSide,
  hitTest,
  newMark,
  onTagDot,
  placeTag,
  render,
  type Mark,
  type Point,
  type TextMeasurer,
} from "../capture/marks";
import {
  actionFailure,
  EDITOR_MESSAGES,
  fractionsToImage,
  OUTPUT_FOR,
  parseFractions,
  type Fractions,
} from "../model/capture-actions";
import type { CaptureResult } from "../model/capture-control";
import {
  canRedo,
  canUndo,
  currentState,
  newHistory,
  record,
  recordMarks,
  redo as redoHistory,
  undo as undoHistory,
  type History,
} from "../model/capture-history";
import { marksDuring, move, placesField, press, release, type Drag } from "../model/capture-pointer";
import { entryStart, TOOL_DEFAULTS, type EditorAction, type Tool, type ToolSettings } from "../model/capture-tools";
import { planOverlay } from "../model/overlay-translation";
import { channelFor } from "../model/services";
import { closeCaptureEditor, handOverText } from "./capture";
import { panel } from "./panel";

export type QrCode = Readonly<{ text: string; bounds: Fractions | null }>;

export type ResultPane = Readonly<{
  mode: "text" | "qr";
  text: string;
  codes: readonly QrCode[];
  current: number;
  editing: boolean;
  status: string;
  /** Points the window widened for the pane: to the right when positive, left when negative, 0 not at all. */
  offset: number;
}>;

/** A text or tag being typed at a point of the image. */
export type TextField = Readonly<{ kind: "text" | "tag"; at: Point; text: string }>;

export type WatermarkDraft = Readonly<{ text: string; opacity: number; color: string }>;

export type EditorModel = Readonly<{
  capture: CaptureResult;
  image: ImageBitmap | null;
  history: History;
  tool: Tool;
  settings: ToolSettings;
  selected: string | null;
  drag: Drag | null;
  field: TextField | null;
  watermark: WatermarkDraft | null;
  /** The progress of the running action; null while none runs. */
  progress: string | null;
  status: string;
  pane: ResultPane | null;
  /** The in-place translation running, by its job id. */
  overlayJob: string | null;
  /** The target chosen for in-place translation; "" automatic. */
  overlayTarget: string;
}>;

export const editor = signal<EditorModel | null>(null);

const ignore = () => {};

function model(): EditorModel | null {
  return editor.value;
}

function update(fields: Partial<EditorModel>): void {
  const current = model();
  if (current) editor.value = { ...current, ...fields };
}

/** Whether this editor is still the one showing `imageId` (it may have closed or moved on meanwhile). */
function showing(imageId: string): boolean {
  return model()?.capture.imageId === imageId;
}

let measuring: CanvasRenderingContext2D | null = null;
/** A context to measure text with, for tag placement and fitting translated text. */
export function measurer(): TextMeasurer {
  measuring ??= document.createElement("canvas").getContext("2d")!;
  return measuring;
}

export function marksOf(m: EditorModel): readonly Mark[] {
  return currentState(m.history).marks;
}

/** The marks the canvas shows: mid-drag, and with the watermark draft in place of the stored one. */
export function shownMarks(m: EditorModel): readonly Mark[] {
  const marks = marksDuring(marksOf(m), m.drag);
  const draft = m.watermark;
  if (draft === null || draft.text.trim() === "") return marks;
  return [...marks.filter((mark) => mark.kind !== "watermark"), watermarkMark(draft)];
}

function watermarkMark(draft: WatermarkDraft): Mark {
  return newMark("watermark", { text: draft.text, watermarkOpacity: draft.opacity, color: draft.color, points: [{ x: 0, y: 0 }] });
}

export function imageSize(m: EditorModel): { width: number; height: number } {
  const crop = currentState(m.history).crop;
  return crop ?? { width: m.image?.width ?? 0, height: m.image?.height ?? 0 };
}

// ——— opening and closing ———

/** Shows the editor for `capture`: reads its image, then runs the action its overlay entry asked for. */
export async function openEditor(capture: CaptureResult): Promise<void> {
  const { tool, action } = entryStart(capture.entry);
  editor.value = {
    capture,
    image: null,
    history: newHistory(),
    tool,
    settings: TOOL_DEFAULTS,
    selected: null,
    drag: null,
    field: null,
    watermark: null,
    progress: EDITOR_MESSAGES.preparing,
    status: "",
    pane: null,
    overlayJob: null,
    overlayTarget: "",
  };
  let image: ImageBitmap;
  try {
    const bytes = await invokeBytes("editor_image", { imageId: capture.imageId });
    image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
  } catch {
    if (showing(capture.imageId)) update({ progress: null, status: EDITOR_MESSAGES.imageFailed });
    return;
  }
  if (!showing(capture.imageId)) return;
  update({ image, progress: null });
  if (action !== null) runAction(action);
}

/** The editor leaves the page; a running in-place translation is cancelled. */
export function leaveEditor(): void {
  const job = model()?.overlayJob;
  if (job) invoke("cancel", { id: job }).catch(ignore);
  editor.value = null;
}

// ——— tools and history ———

export function chooseTool(tool: Tool): void {
  const m = model();
  if (!m || m.pane) return;
  commitWatermark();
  update({ tool, selected: null, field: null, watermark: tool === "watermark" ? watermarkDraftOf(model()!) : null });
}

function watermarkDraftOf(m: EditorModel): WatermarkDraft {
  const stored = marksOf(m).find((mark) => mark.kind === "watermark");
  return stored
    ? { text: stored.text ?? "", opacity: stored.watermarkOpacity ?? 30, color: stored.color }
    : { text: "", opacity: 30, color: m.settings.color };
}

function recordHistory(history: History, selected: string | null = model()?.selected ?? null): void {
  update({ history, selected });
}

export function undo(): void {
  const m = model();
  if (m && canUndo(m.history) && !busy(m)) recordHistory(undoHistory(m.history), null);
}

export function redo(): void {
  const m = model();
  if (m && canRedo(m.history) && !busy(m)) recordHistory(redoHistory(m.history), null);
}

export function deleteSelected(): void {
  const m = model();
  if (!m || m.selected === null || busy(m)) return;
  recordHistory(recordMarks(m.history, marksOf(m).filter((mark) => mark.id !== m.selected)), null);
}

/** Settings for the next mark, or a change to the selected mark (recorded). */
export function changeSettings(fields: Partial<ToolSettings>): void {
  const m = model();
  if (!m) return;
  const settings = { ...m.settings, ...fields };
  const selected = marksOf(m).find((mark) => mark.id === m.selected);
  if (!selected) return update({ settings });
  const changed = applySettings(selected, fields);
  update({ settings, history: recordMarks(m.history, marksOf(m).map((mark) => (mark.id === selected.id ? changed : mark))) });
}

function applySettings(mark: Mark, fields: Partial<ToolSettings>): Mark {
  const { color, width, font, textStyle, maskShape, maskAreaShape, effect, strength, mosaicSize } = fields;
  const colorField = color === undefined ? {} : mark.kind === "tag" ? { tagColor: color } : { color };
  return {
    ...mark,
    ...colorField,
    ...(width !== undefined ? { width } : {}),
    ...(mosaicSize !== undefined && mark.kind === "mosaic" ? { width: mosaicSize } : {}),
    ...(font !== undefined ? { font } : {}),
    ...(textStyle !== undefined ? { textStyle } : {}),
    ...(maskShape !== undefined ? { maskShape } : {}),
    ...(maskAreaShape !== undefined ? { maskAreaShape } : {}),
    ...(effect !== undefined ? { effect } : {}),
    ...(strength !== undefined ? { strength } : {}),
  };
}

/** Changes the selected mark itself (its text, its tag side), recorded. */
export function changeSelected(change: (mark: Mark) => Mark): void {
  const m = model();
  if (!m || m.selected === null) return;
  update({ history: recordMarks(m.history, marksOf(m).map((mark) => (mark.id === m.selected ? change(mark) : mark))) });
}

export function selectedMark(m: EditorModel): Mark | null {
  return marksOf(m).find((mark) => mark.id === m.selected) ?? null;
}

// ——— pointer ———

/** Tolerance of a hit, 5 screen points in image pixels. */
const hitTolerance = (scale: number) => 5 / scale;

export function pointerDown(point: Point, scale: number): void {
  const m = model();
  if (!m || !m.image || busy(m) || m.field) return;
  if (placesField(m.tool)) return;
  const under = m.tool === "select" ? hitTest(measurer(), marksOf(m), point, hitTolerance(scale)) : null;
  const drag = press(m.tool, m.settings, point, under);
  update({ drag, selected: m.tool === "select" ? (under?.id ?? null) : m.selected });
}

export function pointerMove(point: Point): void {
  const m = model();
  if (m?.drag) update({ drag: move(m.drag, point) });
}

export function pointerUp(scale: number): void {
  const m = model();
  if (!m?.drag) return;
  const done = release(marksOf(m), m.drag);
  update({ drag: null });
  if (done === null) return;
  switch (done.kind) {
    case "crop":
      update({ history: record(m.history, { ...currentState(m.history), crop: done.crop }), tool: "select", selected: null });
      return;
    case "marks":
      recordHistory(recordMarks(m.history, done.marks), done.selected);
      return;
    case "click":
      if (done.mark.kind === "tag" && onTagDot(done.mark, done.at, hitTolerance(scale))) changeSelected(flipTagSide);
  }
}

/** A click with the text or tag tool: a tag's dot flips, anywhere else a field opens. */
export function fieldClick(point: Point, scale: number): void {
  const m = model();
  if (!m || !m.image || busy(m) || m.field || (m.tool !== "text" && m.tool !== "tag")) return;
  if (m.tool === "tag") {
    const dot = marksOf(m).find((mark) => onTagDot(mark, point, 4 / scale));
    if (dot) {
      update({ selected: dot.id });
      changeSelected(flipTagSide);
      return;
    }
  }
  update({ field: { kind: m.tool, at: point, text: "" }, selected: null });
}

export function typeField(text: string): void {
  const field = model()?.field;
  if (field) update({ field: { ...field, text } });
}

/** Enter or leaving the field: a non-blank text becomes a mark; Escape (`keep` false) drops it. */
export function closeField(keep: boolean): void {
  const m = model();
  const field = m?.field;
  if (!m || !field) return;
  update({ field: null });
  if (!keep || field.text.trim() === "") return;
  const { settings } = m;
  let mark = newMark(field.kind, {
    text: field.text,
    color: settings.color,
    font: settings.font,
    points: [field.at],
    ...(field.kind === "text" ? { textStyle: settings.textStyle } : {}),
  });
  if (field.kind === "tag") {
    const crop = currentState(m.history).crop;
    mark = placeTag(measurer(), mark, crop ? crop.x + crop.width : (m.image?.width ?? 0));
  }
  recordHistory(recordMarks(m.history, [...marksOf(m), mark]), mark.id);
}

// ——— watermark ———

export function editWatermark(fields: Partial<WatermarkDraft>): void {
  const m = model();
  if (m?.watermark) update({ watermark: { ...m.watermark, ...fields } });
}

/** The draft becomes the one watermark (or none, when its text went blank). */
export function commitWatermark(): void {
  const m = model();
  const draft = m?.watermark;
  if (!m || !draft) return;
  const others = marksOf(m).filter((mark) => mark.kind !== "watermark");
  const stored = marksOf(m).find((mark) => mark.kind === "watermark");
  const next = draft.text.trim() === "" ? others : [...others, watermarkMark(draft)];
  const same =
    draft.text.trim() === "" ? stored === undefined : stored?.text === draft.text && stored.watermarkOpacity === draft.opacity && stored.color === draft.color;
  if (!same) update({ history: recordMarks(m.history, next) });
}

export function discardWatermark(): void {
  const m = model();
  if (m?.watermark) update({ watermark: watermarkDraftOf(m) });
}

// ——— actions ———

function busy(m: EditorModel): boolean {
  return m.progress !== null || m.drag !== null || m.field !== null;
}

export function isBusy(m: EditorModel): boolean {
  return busy(m);
}

/** Renders the image with its marks and crop and hands the PNG to the program for `action`. */
async function output(m: EditorModel, action: EditorAction): Promise<void> {
  const canvas = render(m.image!, marksOf(m), currentState(m.history).crop);
  // Sent as bytes, so the request body can be inspected like any other (a blob body cannot).
  const png = await encodePng(canvas).then(
    (blob) => blob.arrayBuffer(),
    () => Promise.reject("export_failed"),
  );
  await invokeRaw("editor_output", png, { "x-image-id": m.capture.imageId, "x-action": OUTPUT_FOR[action] });
}

/** What a running action shows: its progress bar's words and the status beside it. */
const RUNNING: Partial<Record<EditorAction, { progress: string; status: string }>> = {
  ocr: { progress: EDITOR_MESSAGES.reading, status: EDITOR_MESSAGES.extracting },
  qr: { progress: EDITOR_MESSAGES.reading, status: EDITOR_MESSAGES.extracting },
  overlay: { progress: EDITOR_MESSAGES.overlayRunning, status: EDITOR_MESSAGES.overlayRunning },
};

export async function runAction(action: EditorAction, target?: string): Promise<void> {
  const m = model();
  if (!m || !m.image || busy(m)) return;
  commitWatermark();
  const { imageId } = m.capture;
  const job = action === "overlay" ? crypto.randomUUID() : null;
  update({
    progress: RUNNING[action]?.progress ?? "",
    status: RUNNING[action]?.status ?? "",
    overlayJob: job,
    overlayTarget: target ?? m.overlayTarget,
  });
  try {
    await perform(model()!, action, job);
  } catch (code) {
    // A cancelled translation or a closed editor ends without a word.
    if (!showing(imageId) || (job !== null && model()!.overlayJob !== job)) return;
    update({ status: actionFailure(String(code)) });
  } finally {
    if (showing(imageId) && (job === null || model()!.overlayJob === job)) update({ progress: null, overlayJob: null });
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
      return update({ status: EDITOR_MESSAGES.copied });
    case "save_png":
      return update({ status: EDITOR_MESSAGES.saved });
    case "finish":
    case "pin":
      leaveEditor();
      return closeCaptureEditor();
    case "ocr":
      return extractIntoPane(imageId);
    case "qr":
      return readCodes(imageId);
    case "overlay":
      return translateInPlace(m, job!);
  }
}

type Extracted = { text?: unknown; bounds?: unknown };

async function extractIntoPane(imageId: string): Promise<void> {
  const answer = await invoke<Extracted>("extract_text", { imageId });
  if (!showing(imageId)) return;
  update({ status: "" });
  await openPane({ mode: "text", text: typeof answer?.text === "string" ? answer.text : "", codes: [], current: 0 });
}

async function readCodes(imageId: string): Promise<void> {
  const answer = await invoke<unknown>("read_capture_qr", { imageId });
  if (!showing(imageId)) return;
  const codes: QrCode[] = (Array.isArray(answer) ? answer : []).flatMap((code) =>
    typeof code?.text === "string" ? [{ text: code.text, bounds: parseFractions(code.bounds) }] : [],
  );
  if (codes.length === 0) return update({ status: EDITOR_MESSAGES.noQr });
  update({ status: "" });
  await openPane({ mode: "qr", text: codes[0]!.text, codes, current: 0 });
}

async function translateInPlace(m: EditorModel, job: string): Promise<void> {
  const { imageId } = m.capture;
  const live = () => showing(imageId) && model()!.overlayJob === job;
  const answer = await invoke<Extracted>("extract_text", { imageId });
  if (!live()) return;
  const text = typeof answer?.text === "string" ? answer.text : "";
  const bounds = parseFractions(answer?.bounds);
  if (text.trim() === "" || bounds === null) throw "no_text";
  const translated = await translateForOverlay(job, text, model()!.overlayTarget);
  if (!live()) return;
  const now = model()!;
  const box = fractionsToImage(bounds, { width: now.image!.width, height: now.image!.height }, currentState(now.history).crop);
  const marks = fitOverlayText(measurer(), box, translated);
  update({ history: recordMarks(now.history, [...marksOf(now), ...marks]), status: EDITOR_MESSAGES.overlayDone });
}

/** The panel's side of in-place translation: its first service and its languages. */
async function translateForOverlay(id: string, text: string, target: string): Promise<string> {
  const detected = await invoke<string | null>("detect_language", { text }).catch(() => null);
  const plan = planOverlay(panel.value, typeof detected === "string" ? detected : null, target);
  if ("error" in plan) throw plan.error;
  const { service, source, target: to } = plan;
  const translated = await invoke<unknown>("translate_overlay", { id, text, source, target: to, channel: channelFor(service) });
  return typeof translated === "string" ? translated : "";
}

/** "取消翻译". */
export function cancelOverlay(): void {
  const job = model()?.overlayJob;
  if (!job) return;
  invoke("cancel", { id: job }).catch(ignore);
  update({ overlayJob: null, progress: null, status: EDITOR_MESSAGES.overlayCancelled });
}

/** Escape or "取消": the editor closes and the capture is forgotten. */
export function cancelEditor(): void {
  leaveEditor();
  closeCaptureEditor();
}

// ——— result pane ———

async function openPane(fields: Pick<ResultPane, "mode" | "text" | "codes" | "current">): Promise<void> {
  const m = model()!;
  const offset = await invoke<number>("editor_result_layout", { imageId: m.capture.imageId, show: true }).catch(() => 0);
  if (!showing(m.capture.imageId)) return;
  update({ pane: { ...fields, editing: false, status: "", offset: typeof offset === "number" ? offset : 0 } });
}

/** "返回标注", or Escape while the pane is open. */
export async function closePane(): Promise<void> {
  const m = model();
  if (!m?.pane) return;
  update({ pane: null });
  await invoke("editor_result_layout", { imageId: m.capture.imageId, show: false }).catch(ignore);
}

export function changePane(fields: Partial<ResultPane>): void {
  const pane = model()?.pane;
  if (pane) update({ pane: { ...pane, ...fields } });
}

export function showCode(index: number): void {
  const pane = model()?.pane;
  const code = pane?.codes[index];
  if (pane && code) changePane({ current: index, text: code.text });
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
