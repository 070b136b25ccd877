// SPDX-License-Identifier: MIT
// The capture editor, drawn over the whole main window while the program
// holds that window over the captured region: the image where the region is,
// and the toolbar band above or below it.

import { useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import { imageSize, isBusy, type EditorModel } from "../../model/capture-editor-state";
import { currentState } from "../../model/capture-history";
import type { CanvasView } from "../../model/capture-pointer";
import type { CaptureResult } from "../../model/capture-control";
import * as store from "../../stores/capture-editor";
import { EditorCanvas } from "./editor-canvas";
import { EditorToolbar } from "./editor-toolbar";
import { OptionsBar } from "./options-bar";
import { ResultPane } from "./result-pane";
import { StatusArea } from "./status-area";
import styles from "./capture-editor.module.css";

/** Room the native side leaves between the region and the editor's edges. */
const MARGIN = 8;

export function CaptureEditor({ capture }: { capture: CaptureResult }) {
  useEffect(() => {
    store.openEditor(capture);
    document.documentElement.dataset.captureEditor = "true";
    return () => {
      store.leaveEditor();
      delete document.documentElement.dataset.captureEditor;
    };
  }, [capture.imageId]);
  const model = store.editor.value;
  useEditorKeys(model);
  if (!model || model.capture.imageId !== capture.imageId) return null;
  return <EditorLayout model={model} />;
}

function EditorLayout({ model }: { model: EditorModel }) {
  const area = useRef<HTMLDivElement>(null);
  const toolbar = useRef<HTMLDivElement>(null);
  const [room, setRoom] = useState({ width: 0, height: 0 });
  const [offset, setOffset] = useState({ x: 0, y: 0 });

  useLayoutEffect(() => {
    const element = area.current;
    if (!element) return;
    const observer = new ResizeObserver(() => setRoom({ width: element.clientWidth, height: element.clientHeight }));
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  // The options sit under the active tool's button, as far as the card lets them.
  useLayoutEffect(() => {
    const card = toolbar.current;
    const options = card?.querySelector<HTMLElement>('[data-testid="editor-options"]');
    if (!card || !options) return;
    options.style.marginLeft = "0";
    const button = card.querySelector<HTMLElement>(`[data-tool-button="${model.tool}"]`);
    const wanted = button ? button.offsetLeft - options.offsetLeft : 0;
    const room = card.clientWidth - options.offsetWidth - 2 * options.offsetLeft;
    options.style.marginLeft = `${Math.max(0, Math.min(wanted, room))}px`;
  });

  const { pane } = model;
  const locked = pane !== null;
  const disabled = isBusy(model) || locked;
  const docked = pane !== null && pane.offset !== 0;
  const paneWidth = docked ? Math.abs(pane.offset) : 0;
  const { width, height } = imageSize(model);
  const inset = model.capture.rightInset + MARGIN;
  const scale =
    width > 0 && height > 0
      ? Math.min(1 / window.devicePixelRatio, Math.max(1, room.width - paneWidth - inset - MARGIN) / width, Math.max(1, room.height) / height)
      : 1;
  const view: CanvasView = { scale, crop: currentState(model.history).crop, width: width * scale, height: height * scale };

  /** Moves the toolbar, keeping it inside the window; null brings it home. */
  const moveToolbar = (step: { dx: number; dy: number } | null) => {
    const element = toolbar.current;
    if (step === null || !element) return setOffset({ x: 0, y: 0 });
    setOffset((now) => {
      const box = element.getBoundingClientRect();
      const home = { left: box.left - now.x, top: box.top - now.y };
      const clamp = (value: number, low: number, high: number) => Math.min(Math.max(value, low), Math.max(low, high));
      return {
        x: clamp(now.x + step.dx, -home.left, window.innerWidth - home.left - box.width),
        y: clamp(now.y + step.dy, -home.top, window.innerHeight - home.top - box.height),
      };
    });
  };
  const grab = (event: PointerEvent) => {
    if (event.button !== 0) return;
    const grip = event.currentTarget as HTMLElement;
    grip.setPointerCapture(event.pointerId);
    let last = { x: event.clientX, y: event.clientY };
    const follow = (move: PointerEvent) => {
      moveToolbar({ dx: move.clientX - last.x, dy: move.clientY - last.y });
      last = { x: move.clientX, y: move.clientY };
    };
    const stop = () => {
      grip.removeEventListener("pointermove", follow);
      grip.removeEventListener("pointerup", stop);
    };
    grip.addEventListener("pointermove", follow);
    grip.addEventListener("pointerup", stop);
  };

  const band = (
    <div class={styles.band} style={{ height: `${toolbarBand(window.innerWidth)}px` }}>
      <div class={styles.bandCard} ref={toolbar} style={{ transform: `translate(${offset.x}px, ${offset.y}px)`, marginRight: `${inset}px` }}>
        <EditorToolbar
          model={model}
          disabled={disabled}
          onMove={moveToolbar}
          onGrab={grab}
          onChooseTool={store.chooseTool}
          onRun={store.runAction}
          onUndo={store.undo}
          onRedo={store.redo}
          onDelete={store.deleteSelected}
          onCancel={store.cancelEditor}
        />
        {!locked && (
          <OptionsBar
            model={model}
            disabled={isBusy(model)}
            onChangeSettings={store.changeSettings}
            onRetext={store.retextSelected}
            onFlipTag={store.flipSelectedTag}
            onEditWatermark={store.editWatermark}
            onCommitWatermark={store.commitWatermark}
            onDiscardWatermark={store.discardWatermark}
          />
        )}
        <StatusArea model={model} onCancelOverlay={store.cancelOverlay} />
      </div>
    </div>
  );
  return (
    <div class={styles.editor} data-testid="capture-editor" data-toolbar={model.capture.toolbarAbove ? "above" : "below"}>
      {model.capture.toolbarAbove && band}
      <div
        class={styles.imageArea}
        ref={area}
        data-pane={docked ? (pane.offset > 0 ? "right" : "left") : undefined}
        style={{ paddingRight: `${inset}px`, paddingLeft: `${MARGIN}px` }}
      >
        {model.image && (
          <EditorCanvas
            model={model}
            view={view}
            disabled={disabled}
            measurer={store.measurer()}
            onPointerDown={store.pointerDown}
            onPointerMove={store.pointerMove}
            onPointerUp={store.pointerUp}
            onFieldClick={store.fieldClick}
            onTypeField={store.typeField}
            onCloseField={store.closeField}
            onShowCode={store.showCode}
          />
        )}
        {pane && (
          <div class={docked ? styles.paneDock : styles.paneOver} style={docked ? { width: `${paneWidth}px` } : undefined}>
            <ResultPane
              pane={pane}
              onClose={store.closePane}
              onChange={store.changePane}
              onTranslate={() => store.runAction("translate")}
              onOpenLink={store.openLink}
              onCopy={store.copyPaneText}
            />
          </div>
        )}
      </div>
      {!model.capture.toolbarAbove && band}
    </div>
  );
}

/** The toolbar band the program leaves for a window `width` points wide. */
function toolbarBand(width: number): number {
  return width <= 520 ? 190 : width <= 760 ? 124 : 96;
}

/** The editor's shortcuts, with Ctrl for the command key; none inside fields, while busy or composing. */
function useEditorKeys(model: EditorModel | null) {
  const ready = model !== null;
  useEffect(() => {
    if (!ready) return;
    const onKey = (event: KeyboardEvent) => {
      const m = store.editor.value;
      if (!m || event.isComposing || m.progress !== null) return;
      const target = event.target as HTMLElement | null;
      if (target?.closest("input, textarea, select, [contenteditable]")) return;
      // The open result pane takes the editor's input; Escape closes it.
      if (m.pane && event.key !== "Escape") return;
      const command = event.ctrlKey && !event.altKey && !event.metaKey;
      const key = event.key.toLowerCase();
      if (command && key === "c") store.runAction("copy");
      else if (command && key === "s") store.runAction("save_png");
      else if (command && key === "z") (event.shiftKey ? store.redo : store.undo)();
      else if (event.key === "Enter" && !command && !target?.closest("button")) store.runAction("finish");
      else if (event.key === "Escape") (m.pane ? store.closePane : store.cancelEditor)();
      else if (event.key === "Delete" || event.key === "Backspace") store.deleteSelected();
      else return;
      event.preventDefault();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [ready]);
}
