// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { newMark, type Mark, type Point } from "../capture/marks";
import { monospaceMeasurer } from "../capture/marks/test-measurer";
import {
  actionEnded,
  actionFailed,
  actionStarted,
  cancelOverlay,
  changeSettings,
  chooseTool,
  closeField,
  commitWatermark,
  deleteSelected,
  discardWatermark,
  editWatermark,
  fieldClick,
  imageRead,
  isBusy,
  marksOf,
  openedEditor,
  overlayTranslated,
  paneOpened,
  pointerDown,
  pointerMove,
  pointerUp,
  redo,
  retextSelected,
  selectedMark,
  showCode,
  shownMarks,
  typeField,
  undo,
  type EditorModel,
} from "./capture-editor-state";
import { canUndo, currentState, recordMarks } from "./capture-history";

const measurer = monospaceMeasurer();
const at = (x: number, y: number): Point => ({ x, y });
const capture = { imageId: "A-1", editable: true, entry: "select", toolbarAbove: false, rightInset: 0 };
// Only the size of the image is read by the steps.
const image = { width: 200, height: 100 } as ImageBitmap;

function shown(entry = "select"): EditorModel {
  return imageRead(openedEditor({ ...capture, entry }), image);
}

function withMarks(marks: Mark[], m = shown()): EditorModel {
  return { ...m, history: recordMarks(m.history, marks) };
}

/** Presses at the first point, moves through the rest and lets go, at scale 1. */
function drag(m: EditorModel, ...points: Point[]): EditorModel {
  let next = pointerDown(m, points[0]!, 1, measurer);
  for (const point of points.slice(1)) next = pointerMove(next, point);
  return pointerUp(next, 1);
}

function typed(m: EditorModel, point: Point, text: string, keep = true): EditorModel {
  return closeField(typeField(fieldClick(m, point, 1), text), keep, measurer);
}

describe("opening", () => {
  it("starts on the entry's tool, busy until the image is read", () => {
    const opened = openedEditor({ ...capture, entry: "mosaic" });
    expect([opened.tool, isBusy(opened)]).toEqual(["mosaic", true]);
    expect(isBusy(imageRead(opened, image))).toBe(false);
    expect(openedEditor({ ...capture, entry: "review" }).tool).toBe("select");
  });

  it("takes no pointer input before the image is read", () => {
    const opened = chooseTool(openedEditor(capture), "rect");
    expect(pointerDown({ ...opened, progress: null }, at(1, 1), 1, measurer).drag).toBeNull();
  });
});

describe("drawing and history", () => {
  it("records a drawn mark and selects it; undo and redo step over it and drop the selection", () => {
    const drawn = drag(chooseTool(shown(), "rect"), at(10, 10), at(50, 40));
    expect(marksOf(drawn)).toHaveLength(1);
    expect(selectedMark(drawn)?.points).toEqual([at(10, 10), at(50, 40)]);
    const undone = undo(drawn);
    expect([marksOf(undone).length, undone.selected]).toEqual([0, null]);
    expect(marksOf(redo(undone))).toEqual(marksOf(drawn));
  });

  it("moves the mark under the select tool and deletes the selected one", () => {
    const box = newMark("cover", { points: [at(10, 10), at(30, 30)] });
    const moved = drag(withMarks([box]), at(20, 20), at(25, 22));
    expect(marksOf(moved)[0]!.points).toEqual([at(15, 12), at(35, 32)]);
    expect(marksOf(deleteSelected(moved))).toEqual([]);
  });

  it("a crop is recorded and brings the select tool back", () => {
    const cropped = drag(chooseTool(shown(), "crop"), at(10, 10), at(60, 50));
    expect(currentState(cropped.history).crop).toEqual({ x: 10, y: 10, width: 50, height: 40 });
    expect(cropped.tool).toBe("select");
  });

  it("keeps the history while a field is open or an action runs", () => {
    const drawn = drag(chooseTool(shown(), "rect"), at(10, 10), at(50, 40));
    const typing = fieldClick(chooseTool(drawn, "text"), at(5, 5), 1);
    expect(undo(typing)).toBe(typing);
    const running = actionStarted(drawn, "copy", null);
    expect(undo(running)).toBe(running);
    expect(deleteSelected(running)).toBe(running);
  });

  it("does not change tools while the result pane is open", () => {
    const open = paneOpened(shown(), { mode: "text", text: "x", codes: [], current: 0 }, 0);
    expect(chooseTool(open, "rect")).toBe(open);
  });
});

describe("settings", () => {
  it("without a selection set up the next mark only", () => {
    const m = changeSettings(chooseTool(shown(), "rect"), { color: "#33916e" });
    expect([m.settings.color, canUndo(m.history)]).toEqual(["#33916e", false]);
    expect(selectedMark(drag(m, at(1, 1), at(9, 9)))?.color).toBe("#33916e");
  });

  it("change the selected mark too, as a step of the history", () => {
    const tag = newMark("tag", { text: "1", color: "#f5b635", points: [at(50, 50)] });
    const m = changeSettings({ ...withMarks([tag]), selected: tag.id }, { color: "#33916e" });
    expect(selectedMark(m)).toMatchObject({ color: "#f5b635", tagColor: "#33916e" });
    expect(selectedMark(undo(m))).toBeNull();
    expect(marksOf(undo(m))).toEqual([tag]);
  });

  it("retext the selected text, refusing blank words", () => {
    const text = newMark("text", { text: "旧", points: [at(0, 0)] });
    const m = { ...withMarks([text]), selected: text.id };
    expect(selectedMark(retextSelected(m, "新"))).toMatchObject({ text: "新" });
    expect(retextSelected(m, "  ")).toBe(m);
  });
});

describe("text and tag fields", () => {
  it("a kept field with words becomes a selected mark in the tool's style", () => {
    const m = typed(changeSettings(chooseTool(shown(), "text"), { textStyle: "solid" }), at(20, 30), "你好");
    expect(selectedMark(m)).toMatchObject({ kind: "text", text: "你好", textStyle: "solid", points: [at(20, 30)] });
    expect(m.field).toBeNull();
  });

  it.each([
    ["Escape", "你好", false],
    ["a blank field", "   ", true],
  ])("%s leaves no mark", (_, text, keep) => {
    const m = typed(chooseTool(shown(), "text"), at(20, 30), text, keep);
    expect([marksOf(m), m.field]).toEqual([[], null]);
  });

  it.each([
    ["inside the image opens to the right", null, 100, undefined],
    ["near the image's right edge opens to the left", null, 190, "left"],
    ["near the crop's right edge opens to the left", at(120, 100), 100, "left"],
  ] as const)("a tag %s", (_, cropTo, x, side) => {
    const cropped = cropTo ? drag(chooseTool(shown(), "crop"), at(0, 0), cropTo) : shown();
    const tag = selectedMark(typed(chooseTool(cropped, "tag"), at(x, 50), "标签"));
    expect(tag).toMatchObject({ kind: "tag", text: "标签" });
    expect(tag && "tagSide" in tag ? tag.tagSide : undefined).toBe(side);
  });

  it("a click on a tag's dot flips that tag instead of opening a field", () => {
    const tag = newMark("tag", { text: "1", font: 20, points: [at(50, 50)] });
    const m = fieldClick(chooseTool(withMarks([tag]), "tag"), at(51, 50), 1);
    expect([m.field, m.selected]).toEqual([null, tag.id]);
    expect(selectedMark(m)).toMatchObject({ tagSide: "left" });
  });
});

describe("watermark", () => {
  const draft = (m: EditorModel) => editWatermark(chooseTool(m, "watermark"), { text: "机密", opacity: 60 });

  it("shows the draft at once and records it when kept, once", () => {
    const editing = draft(shown());
    expect(shownMarks(editing).map((mark) => mark.kind)).toEqual(["watermark"]);
    expect(marksOf(editing)).toEqual([]);
    const kept = commitWatermark(editing);
    expect(marksOf(kept)).toMatchObject([{ kind: "watermark", text: "机密", watermarkOpacity: 60 }]);
    expect(commitWatermark(kept)).toBe(kept);
  });

  it("is kept when another tool is chosen, and a blank draft removes it", () => {
    const kept = chooseTool(draft(shown()), "rect");
    expect([kept.watermark, marksOf(kept).length]).toEqual([null, 1]);
    const cleared = chooseTool(editWatermark(chooseTool(kept, "watermark"), { text: " " }), "rect");
    expect(marksOf(cleared)).toEqual([]);
  });

  it("Escape goes back to the stored watermark", () => {
    const kept = commitWatermark(draft(shown()));
    const discarded = discardWatermark(editWatermark(kept, { text: "草稿" }));
    expect(discarded.watermark).toEqual({ text: "机密", opacity: 60, color: "#df583a" });
  });
});

describe("actions", () => {
  it("keep the watermark draft before they start, and show their progress", () => {
    const started = actionStarted(editWatermark(chooseTool(shown(), "watermark"), { text: "机密" }), "ocr", null);
    expect(marksOf(started)).toHaveLength(1);
    expect([started.progress, started.status]).toEqual(["正在本机识别选区…", "正在取出文字…"]);
    expect(actionEnded(started, null).progress).toBeNull();
  });

  it("a cancelled translation names its job once, and its late failure and end change nothing", () => {
    const running = actionStarted(shown(), "overlay", "job-1", "en");
    expect([running.overlayJob, running.overlayTarget]).toEqual(["job-1", "en"]);
    const { state, cancelled } = cancelOverlay(running);
    expect([cancelled, state.progress, state.status]).toEqual(["job-1", null, "已取消"]);
    expect(cancelOverlay(state).cancelled).toBeNull();
    expect(actionFailed(state, "job-1", "timeout")).toBe(state);
    expect(actionEnded(state, "job-1")).toBe(state);
    expect(actionFailed(running, "job-1", "timeout").status).toBe("请求超时，请重试。");
  });

  it("lays the translation over the recognised box of the cropped image", () => {
    const m = drag(chooseTool(shown(), "crop"), at(100, 50), at(200, 100));
    const done = overlayTranslated(m, { x: 0.5, y: 0, w: 0.5, h: 1 }, "Hi", measurer);
    const [cover, text] = marksOf(done);
    expect(cover).toMatchObject({ kind: "cover", points: [at(150, 50), at(200, 100)] });
    expect(text).toMatchObject({ kind: "text", text: "Hi" });
    expect(done.status).toBe("译文已覆盖，可撤销、复制或保存");
  });

  it("the pane shows the chosen QR code", () => {
    const codes = [
      { text: "one", bounds: null },
      { text: "two", bounds: null },
    ];
    const open = paneOpened(shown(), { mode: "qr", text: "one", codes, current: 0 }, -120);
    expect(showCode(open, 1).pane).toMatchObject({ current: 1, text: "two", offset: -120 });
    expect(showCode(open, 2)).toBe(open);
  });
});
