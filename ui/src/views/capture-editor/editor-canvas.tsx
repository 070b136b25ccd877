// SPDX-License-Identifier: MIT
// The editor's canvas: the image rendered with its marks and crop, the
// editing aids over it (the crop being dragged, a dashed box round the
// selected mark), pointer input, the text field of the text and tag tools,
// and the markers of detected QR codes.

import { useEffect, useRef } from "preact/hooks";
import { contrastColor, markBounds, render, type Point, type Rect, type TextMeasurer, type TextStyle } from "../../capture/marks";
import { selectedMark, shownMarks, type EditorModel } from "../../model/capture-editor-state";
import { currentState } from "../../model/capture-history";
import { toImagePoint, type CanvasView } from "../../model/capture-pointer";
import styles from "./capture-editor.module.css";

const EDITING_COLOR = "#7852b3";

type Props = {
  model: EditorModel;
  view: CanvasView;
  disabled: boolean;
  /** Measures the selected mark's text for its outline. */
  measurer: TextMeasurer;
  /** Pointer input in image pixels, with the canvas's CSS pixels per image pixel. */
  onPointerDown: (point: Point, scale: number) => void;
  onPointerMove: (point: Point) => void;
  onPointerUp: (scale: number) => void;
  /** A click with the text or tag tool. */
  onFieldClick: (point: Point, scale: number) => void;
  onTypeField: (text: string) => void;
  /** The field closes: kept (Enter, focus leaving) or dropped (Escape). */
  onCloseField: (keep: boolean) => void;
  onShowCode: (index: number) => void;
};

export function EditorCanvas(props: Props) {
  const { model, view, disabled, measurer, onPointerDown, onPointerMove, onPointerUp, onFieldClick, onTypeField, onCloseField, onShowCode } = props;
  const canvas = useRef<HTMLCanvasElement>(null);
  const { image, history, drag, pane, field } = model;
  const crop = currentState(history).crop;
  const marks = shownMarks(model);
  const selected = selectedMark(model);

  useEffect(() => {
    const target = canvas.current;
    if (!target || !image) return;
    const rendered = render(image, marks, crop);
    target.width = rendered.width;
    target.height = rendered.height;
    const context = target.getContext("2d")!;
    context.drawImage(rendered, 0, 0);
    drawAids(context, crop, drag?.kind === "crop" ? spanned(drag.from, drag.to) : null, selected && !drag ? markBounds(measurer, selected) : null);
  });

  const pointAt = (event: PointerEvent) => {
    const box = (event.currentTarget as HTMLElement).getBoundingClientRect();
    return toImagePoint(view, event.clientX - box.left, event.clientY - box.top);
  };
  const origin = { x: crop?.x ?? 0, y: crop?.y ?? 0 };

  return (
    <div class={styles.canvasFrame} style={{ width: `${view.width}px`, height: `${view.height}px` }}>
      <canvas
        ref={canvas}
        class={styles.canvas}
        data-testid="editor-canvas"
        data-tool={model.tool}
        style={{ width: `${view.width}px`, height: `${view.height}px` }}
        onPointerDown={(event) => {
          if (event.button !== 0 || disabled) return;
          if (model.tool === "text" || model.tool === "tag") {
            // The field opens on release, or its own focus would be taken by the press.
            event.preventDefault();
            onFieldClick(pointAt(event), view.scale);
            return;
          }
          (event.currentTarget as HTMLElement).setPointerCapture(event.pointerId);
          onPointerDown(pointAt(event), view.scale);
        }}
        onPointerMove={(event) => model.drag && onPointerMove(pointAt(event))}
        onPointerUp={() => onPointerUp(view.scale)}
        onPointerCancel={() => onPointerUp(view.scale)}
      />
      {field && (
        <input
          class={styles.field}
          aria-label={field.kind === "tag" ? "标签文字" : "文字"}
          autoFocus
          value={field.text}
          style={{
            left: `${(field.at.x - origin.x) * view.scale}px`,
            top: `${(field.at.y - origin.y) * view.scale}px`,
            fontSize: `${model.settings.font * view.scale}px`,
            ...fieldLook(field.kind, model.settings.textStyle, model.settings.color),
          }}
          onInput={(event) => onTypeField((event.currentTarget as HTMLInputElement).value)}
          onKeyDown={(event) => {
            if (event.isComposing) return;
            if (event.key === "Enter") onCloseField(true);
            else if (event.key === "Escape") onCloseField(false);
            else return;
            event.preventDefault();
            event.stopPropagation();
          }}
          onBlur={() => onCloseField(true)}
        />
      )}
      {pane?.mode === "qr" &&
        pane.codes.map((code, index) =>
          code.bounds ? (
            <button
              key={index}
              type="button"
              class={styles.codeMarker}
              aria-label={`查看二维码 ${index + 1}`}
              aria-pressed={pane.current === index}
              style={{
                left: `${(code.bounds.x + code.bounds.w / 2) * view.width}px`,
                top: `${(code.bounds.y + code.bounds.h / 2) * view.height}px`,
              }}
              onClick={() => onShowCode(index)}
            >
              {index + 1}
            </button>
          ) : null,
        )}
    </div>
  );
}

/** The field looks like the mark it will make: a tag's label and solid text on their colour, outlined text stroked. */
function fieldLook(kind: "text" | "tag", style: TextStyle, color: string): Record<string, string> {
  if (kind === "tag" || style === "solid") return { color: contrastColor(color), background: color };
  if (style === "outline") return { color: contrastColor(color), WebkitTextStroke: `1px ${color}` };
  return { color };
}

function spanned(from: { x: number; y: number }, to: { x: number; y: number }): Rect {
  return { x: Math.min(from.x, to.x), y: Math.min(from.y, to.y), width: Math.abs(to.x - from.x), height: Math.abs(to.y - from.y) };
}

/** The crop being dragged and the selected mark's dashed box, 4 pixels outside its bounds, over the rendered image. */
function drawAids(context: CanvasRenderingContext2D, crop: Rect | null, cropping: Rect | null, selection: Rect | null) {
  context.save();
  context.translate(-(crop?.x ?? 0), -(crop?.y ?? 0));
  context.strokeStyle = EDITING_COLOR;
  context.lineWidth = 2;
  if (cropping) context.strokeRect(cropping.x, cropping.y, cropping.width, cropping.height);
  if (selection) {
    context.setLineDash([7, 5]);
    context.strokeRect(selection.x - 4, selection.y - 4, selection.width + 8, selection.height + 8);
  }
  context.restore();
}
