// SPDX-License-Identifier: MIT
// The capture editor's state and every change to it as a pure step: the
// image, the history of marks, the tools, the open text field and watermark
// draft, the running action and the result pane. Each step takes the state
// (and what it needs to measure text with) and gives the next state; a step
// that stops work the program runs also names that work. The store applies
// these and talks to the program.

import {
  fitOverlayText,
  flipTagSide,
  hitTest,
  onTagDot,
  placeTag,
  type Mark,
  type Point,
  type TextMeasurer,
} from "../capture/marks";
import { actionFailure, EDITOR_MESSAGES, fractionsToImage, type Fractions, type QrCode } from "./capture-actions";
import type { CaptureResult } from "./capture-control";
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
} from "./capture-history";
import { marksDuring, move, placesField, press, release, type Drag } from "./capture-pointer";
import {
  applySettings,
  draftIsStored,
  entryStart,
  TOOL_DEFAULTS,
  typedMark,
  watermarkDraftOf,
  watermarkMark,
  type EditorAction,
  type Tool,
  type ToolSettings,
  type WatermarkDraft,
} from "./capture-tools";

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

/** What a result pane opens with; its editing, status and offset start afresh. */
export type PaneContent = Pick<ResultPane, "mode" | "text" | "codes" | "current">;

/** A text or tag being typed at a point of the image. */
export type TextField = Readonly<{ kind: "text" | "tag"; at: Point; text: string }>;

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

/** A new state, and the in-place translation it stopped (to be cancelled with the program), if any. */
export type EditorChange = Readonly<{ state: EditorModel; cancelled: string | null }>;

// ——— reading the state ———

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

export function selectedMark(m: EditorModel): Mark | null {
  return marksOf(m).find((mark) => mark.id === m.selected) ?? null;
}

/** The size of the image as rendered: the crop's, or the whole image's. */
export function imageSize(m: EditorModel): { width: number; height: number } {
  const crop = currentState(m.history).crop;
  return crop ?? { width: m.image?.width ?? 0, height: m.image?.height ?? 0 };
}

/** An action runs, a drag lasts or a field is open: the history and new actions wait. */
export function isBusy(m: EditorModel): boolean {
  return m.progress !== null || m.drag !== null || m.field !== null;
}

// ——— opening ———

/** The editor for `capture` while its image is read; the tool is the one its overlay entry chose. */
export function openedEditor(capture: CaptureResult): EditorModel {
  return {
    capture,
    image: null,
    history: newHistory(),
    tool: entryStart(capture.entry).tool,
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
}

export function imageRead(m: EditorModel, image: ImageBitmap): EditorModel {
  return { ...m, image, progress: null };
}

export function imageUnreadable(m: EditorModel): EditorModel {
  return { ...m, progress: null, status: EDITOR_MESSAGES.imageFailed };
}

// ——— tools and history ———

/** Another tool; the watermark draft is kept first, and the watermark tool opens a draft of the stored one. Not while the pane is open. */
export function chooseTool(m: EditorModel, tool: Tool): EditorModel {
  if (m.pane) return m;
  const kept = commitWatermark(m);
  return {
    ...kept,
    tool,
    selected: null,
    field: null,
    watermark: tool === "watermark" ? watermarkDraftOf(marksOf(kept), kept.settings) : null,
  };
}

export function undo(m: EditorModel): EditorModel {
  return canUndo(m.history) && !isBusy(m) ? { ...m, history: undoHistory(m.history), selected: null } : m;
}

export function redo(m: EditorModel): EditorModel {
  return canRedo(m.history) && !isBusy(m) ? { ...m, history: redoHistory(m.history), selected: null } : m;
}

export function deleteSelected(m: EditorModel): EditorModel {
  if (m.selected === null || isBusy(m)) return m;
  return { ...m, history: recordMarks(m.history, marksOf(m).filter((mark) => mark.id !== m.selected)), selected: null };
}

/** Settings for the next mark, and a change to the selected mark (recorded) when there is one. */
export function changeSettings(m: EditorModel, fields: Partial<ToolSettings>): EditorModel {
  const settings = { ...m.settings, ...fields };
  const selected = selectedMark(m);
  if (!selected) return { ...m, settings };
  return { ...changeMark(m, selected.id, (mark) => applySettings(mark, fields)), settings };
}

/** The selected text's or tag's words, recorded; blank words are refused, since a mark without them could not be picked again. */
export function retextSelected(m: EditorModel, text: string): EditorModel {
  if (text.trim() === "" || m.selected === null) return m;
  return changeMark(m, m.selected, (mark) => (mark.kind === "text" || mark.kind === "tag" ? { ...mark, text } : mark));
}

/** The selected tag with its label on the other side, recorded. */
export function flipSelectedTag(m: EditorModel): EditorModel {
  if (m.selected === null) return m;
  return changeMark(m, m.selected, (mark) => (mark.kind === "tag" ? flipTagSide(mark) : mark));
}

function changeMark(m: EditorModel, id: string, change: (mark: Mark) => Mark): EditorModel {
  return { ...m, history: recordMarks(m.history, marksOf(m).map((mark) => (mark.id === id ? change(mark) : mark))) };
}

// ——— pointer ———

/** Tolerance of a hit, 5 screen points in image pixels. */
const hitTolerance = (scale: number) => 5 / scale;

/** A press on the canvas, at `scale` CSS pixels per image pixel: a drag begins, and the select tool picks what is under it. */
export function pointerDown(m: EditorModel, point: Point, scale: number, measurer: TextMeasurer): EditorModel {
  if (!m.image || isBusy(m) || placesField(m.tool)) return m;
  const under = m.tool === "select" ? hitTest(measurer, marksOf(m), point, hitTolerance(scale)) : null;
  const drag = press(m.tool, m.settings, point, under);
  return { ...m, drag, selected: m.tool === "select" ? (under?.id ?? null) : m.selected };
}

export function pointerMove(m: EditorModel, point: Point): EditorModel {
  return m.drag ? { ...m, drag: move(m.drag, point) } : m;
}

/** The drag ends: a crop (the select tool comes back), a new or moved mark (recorded and selected), or a click, which flips a tag by its dot. */
export function pointerUp(m: EditorModel, scale: number): EditorModel {
  if (!m.drag) return m;
  const done = release(marksOf(m), m.drag);
  const ended = { ...m, drag: null };
  if (done === null) return ended;
  switch (done.kind) {
    case "crop":
      return { ...ended, history: record(m.history, { ...currentState(m.history), crop: done.crop }), tool: "select", selected: null };
    case "marks":
      return { ...ended, history: recordMarks(m.history, done.marks), selected: done.selected };
    case "click":
      return done.mark.kind === "tag" && onTagDot(done.mark, done.at, hitTolerance(scale)) ? flipSelectedTag(ended) : ended;
  }
}

/** A click with the text or tag tool: a tag's dot flips that tag, anywhere else a field opens. */
export function fieldClick(m: EditorModel, point: Point, scale: number): EditorModel {
  if (!m.image || isBusy(m) || (m.tool !== "text" && m.tool !== "tag")) return m;
  if (m.tool === "tag") {
    const dot = marksOf(m).find((mark) => onTagDot(mark, point, 4 / scale));
    if (dot) return flipSelectedTag({ ...m, selected: dot.id });
  }
  return { ...m, field: { kind: m.tool, at: point, text: "" }, selected: null };
}

export function typeField(m: EditorModel, text: string): EditorModel {
  return m.field ? { ...m, field: { ...m.field, text } } : m;
}

/** Enter or leaving the field: a non-blank text becomes a mark, selected; Escape (`keep` false) drops it. A tag opens to the left near the right edge. */
export function closeField(m: EditorModel, keep: boolean, measurer: TextMeasurer): EditorModel {
  const { field } = m;
  if (!field) return m;
  const closed = { ...m, field: null };
  if (!keep || field.text.trim() === "") return closed;
  let mark = typedMark(field.kind, m.settings, field.at, field.text);
  if (mark.kind === "tag") {
    const crop = currentState(m.history).crop;
    mark = placeTag(measurer, mark, crop ? crop.x + crop.width : (m.image?.width ?? 0));
  }
  return { ...closed, history: recordMarks(m.history, [...marksOf(m), mark]), selected: mark.id };
}

// ——— watermark ———

export function editWatermark(m: EditorModel, fields: Partial<WatermarkDraft>): EditorModel {
  return m.watermark ? { ...m, watermark: { ...m.watermark, ...fields } } : m;
}

/** The draft becomes the one watermark (or none, when its text went blank); recorded only when that changes anything. */
export function commitWatermark(m: EditorModel): EditorModel {
  const draft = m.watermark;
  if (!draft || draftIsStored(marksOf(m), draft)) return m;
  const others = marksOf(m).filter((mark) => mark.kind !== "watermark");
  return { ...m, history: recordMarks(m.history, draft.text.trim() === "" ? others : [...others, watermarkMark(draft)]) };
}

/** Escape in the draft: back to the stored watermark. */
export function discardWatermark(m: EditorModel): EditorModel {
  return m.watermark ? { ...m, watermark: watermarkDraftOf(marksOf(m), m.settings) } : m;
}

// ——— actions ———

/** What a running action shows: its progress bar's words and the status beside it. */
const RUNNING: Partial<Record<EditorAction, { progress: string; status: string }>> = {
  ocr: { progress: EDITOR_MESSAGES.reading, status: EDITOR_MESSAGES.extracting },
  qr: { progress: EDITOR_MESSAGES.reading, status: EDITOR_MESSAGES.extracting },
  overlay: { progress: EDITOR_MESSAGES.overlayRunning, status: EDITOR_MESSAGES.overlayRunning },
};

/** Whether an action may start: the image is shown and nothing else runs. */
export function canRun(m: EditorModel): boolean {
  return m.image !== null && !isBusy(m);
}

/** `action` starts (the watermark draft kept first); `job` names an in-place translation, `target` its language when chosen now. */
export function actionStarted(m: EditorModel, action: EditorAction, job: string | null, target?: string): EditorModel {
  return {
    ...commitWatermark(m),
    progress: RUNNING[action]?.progress ?? "",
    status: RUNNING[action]?.status ?? "",
    overlayJob: job,
    overlayTarget: target ?? m.overlayTarget,
  };
}

/** Whether the action of `job` still runs: actions without a job always do, a translation until cancelled or replaced. */
export function jobCurrent(m: EditorModel, job: string | null): boolean {
  return job === null || m.overlayJob === job;
}

/** A failed action says why, unless it was a cancelled translation. */
export function actionFailed(m: EditorModel, job: string | null, code: string): EditorModel {
  return jobCurrent(m, job) ? { ...m, status: actionFailure(code) } : m;
}

/** The action's progress ends, unless it is a translation that another has replaced. */
export function actionEnded(m: EditorModel, job: string | null): EditorModel {
  return jobCurrent(m, job) ? { ...m, progress: null, overlayJob: null } : m;
}

export function showStatus(m: EditorModel, status: string): EditorModel {
  return { ...m, status };
}

/** The translated `text` laid over the recognised `bounds` (fractions of the rendered image), recorded. */
export function overlayTranslated(m: EditorModel, bounds: Fractions, text: string, measurer: TextMeasurer): EditorModel {
  const size = { width: m.image?.width ?? 0, height: m.image?.height ?? 0 };
  const box = fractionsToImage(bounds, size, currentState(m.history).crop);
  const marks = fitOverlayText(measurer, box, text);
  return { ...m, history: recordMarks(m.history, [...marksOf(m), ...marks]), status: EDITOR_MESSAGES.overlayDone };
}

/** "取消翻译": the running translation stops, to be cancelled with the program. */
export function cancelOverlay(m: EditorModel): EditorChange {
  if (!m.overlayJob) return { state: m, cancelled: null };
  return {
    state: { ...m, overlayJob: null, progress: null, status: EDITOR_MESSAGES.overlayCancelled },
    cancelled: m.overlayJob,
  };
}

// ——— result pane ———

/** The pane opens with `content`, the window having widened by `offset` points for it. */
export function paneOpened(m: EditorModel, content: PaneContent, offset: number): EditorModel {
  return { ...m, pane: { ...content, editing: false, status: "", offset } };
}

export function paneClosed(m: EditorModel): EditorModel {
  return { ...m, pane: null };
}

export function changePane(m: EditorModel, fields: Partial<ResultPane>): EditorModel {
  return m.pane ? { ...m, pane: { ...m.pane, ...fields } } : m;
}

/** The QR code at `index` becomes the one the pane shows. */
export function showCode(m: EditorModel, index: number): EditorModel {
  const code = m.pane?.codes[index];
  return code ? changePane(m, { current: index, text: code.text }) : m;
}
