// SPDX-License-Identifier: MIT
// The options of the active tool, or of the selected mark: each change to a
// selected mark is a step of the history, a change without one sets up the
// next mark. The watermark tool edits a draft that is kept when Enter is
// pressed or the focus leaves the bar.

import { Check, FlipHorizontal2 } from "lucide-preact";
import type { MarkKind } from "../../capture/marks";
import { IconButton } from "../../components/icon-button";
import { selectedMark, type EditorModel } from "../../model/capture-editor-state";
import {
  checkColor,
  FONT_SIZES,
  LINE_WIDTHS,
  MOSAIC_SIZES,
  mosaicSizeTitle,
  optionGroups,
  settingsOf,
  showsMosaicSize,
  SWATCHES,
  type ToolSettings,
  type WatermarkDraft,
} from "../../model/capture-tools";
import styles from "./capture-editor.module.css";

type Props = {
  model: EditorModel;
  disabled: boolean;
  /** Settings for the next mark, or for the selected one. */
  onChangeSettings: (fields: Partial<ToolSettings>) => void;
  /** New words for the selected text or tag. */
  onRetext: (text: string) => void;
  onFlipTag: () => void;
} & WatermarkCallbacks;

type WatermarkCallbacks = {
  onEditWatermark: (fields: Partial<WatermarkDraft>) => void;
  /** Enter, or the focus leaving the bar: the draft is kept. */
  onCommitWatermark: () => void;
  /** Escape: back to the stored watermark. */
  onDiscardWatermark: () => void;
};

export function OptionsBar({ model, disabled, onChangeSettings, onRetext, onFlipTag, ...watermark }: Props) {
  const selected = selectedMark(model);
  const kind: MarkKind | null = selected?.kind ?? (model.tool === "select" || model.tool === "crop" ? null : model.tool);
  if (kind === null) return null;
  if (kind === "watermark") return <WatermarkOptions draft={model.watermark} disabled={disabled} {...watermark} />;
  const groups = optionGroups(kind);
  const settings = selected ? settingsOf(selected, model.settings) : model.settings;
  return (
    <div class={styles.options} role="group" aria-label="工具选项" data-testid="editor-options">
      {groups.mosaic && <MosaicOptions settings={settings} disabled={disabled} onChangeSettings={onChangeSettings} />}
      {groups.textStyle && (
        <Choice
          label="文字样式"
          value={settings.textStyle}
          choices={[
            ["plain", "纯字"],
            ["solid", "实色底框"],
            ["outline", "描边字"],
          ]}
          disabled={disabled}
          onChoose={(textStyle) => onChangeSettings({ textStyle })}
        />
      )}
      {groups.lineWidth && (
        <Strip
          values={LINE_WIDTHS}
          current={settings.width}
          title={(n) => `线宽 ${n} 像素`}
          disabled={disabled}
          onChoose={(width) => onChangeSettings({ width })}
        />
      )}
      {groups.colors && <Swatches color={settings.color} disabled={disabled} onChoose={(color) => onChangeSettings({ color })} />}
      {groups.font && (
        <>
          {selected?.kind === "tag" && (
            <IconButton label="翻转标签方向" icon={FlipHorizontal2} disabled={disabled} onClick={onFlipTag} />
          )}
          {selected && (
            <input
              class={styles.optionText}
              aria-label="标注文字"
              value={"text" in selected ? (selected.text ?? "") : ""}
              disabled={disabled}
              onChange={(event) => {
                onRetext((event.currentTarget as HTMLInputElement).value);
              }}
            />
          )}
          <label class={styles.optionLabel}>
            字号
            <select
              value={String(settings.font)}
              disabled={disabled}
              onChange={(event) => onChangeSettings({ font: Number((event.currentTarget as HTMLSelectElement).value) })}
            >
              {FONT_SIZES.map((size) => (
                <option key={size} value={String(size)}>
                  {size}
                </option>
              ))}
            </select>
          </label>
        </>
      )}
    </div>
  );
}

function MosaicOptions({
  settings,
  disabled,
  onChangeSettings,
}: { settings: ToolSettings; disabled: boolean } & Pick<Props, "onChangeSettings">) {
  const { effect, maskShape, maskAreaShape, mosaicSize, strength } = settings;
  return (
    <>
      <Choice
        label="打码效果"
        value={effect}
        choices={[
          ["pixel", "像素颗粒"],
          ["gaussian", "高斯模糊"],
        ]}
        disabled={disabled}
        onChoose={(value) => onChangeSettings({ effect: value })}
      />
      <Choice
        label="打码范围"
        value={maskShape}
        choices={[
          ["brush", "涂抹打码"],
          ["area", "框选打码"],
        ]}
        disabled={disabled}
        onChoose={(value) => onChangeSettings({ maskShape: value })}
      />
      {maskShape === "area" && (
        <Choice
          label="打码形状"
          value={maskAreaShape}
          choices={[
            ["rectangle", "矩形打码"],
            ["ellipse", "椭圆打码"],
            ["rounded", "圆角打码"],
          ]}
          disabled={disabled}
          onChoose={(value) => onChangeSettings({ maskAreaShape: value })}
        />
      )}
      {showsMosaicSize(effect, maskShape) && (
        <Strip
          values={MOSAIC_SIZES}
          current={mosaicSize}
          title={(n) => mosaicSizeTitle(effect, maskShape, n)}
          disabled={disabled}
          onChoose={(value) => onChangeSettings({ mosaicSize: value })}
        />
      )}
      <Slider label="强度" value={strength} disabled={disabled} onChange={(value) => onChangeSettings({ strength: value })} />
    </>
  );
}

function WatermarkOptions({
  draft,
  disabled,
  onEditWatermark,
  onCommitWatermark,
  onDiscardWatermark,
}: { draft: WatermarkDraft | null; disabled: boolean } & WatermarkCallbacks) {
  if (!draft) return null;
  return (
    <div
      class={styles.options}
      role="group"
      aria-label="工具选项"
      data-testid="editor-options"
      onFocusOut={(event) => {
        if (!(event.currentTarget as HTMLElement).contains(event.relatedTarget as Node | null)) onCommitWatermark();
      }}
    >
      <input
        class={styles.optionText}
        aria-label="水印内容"
        placeholder="输入水印内容"
        maxLength={16}
        value={draft.text}
        disabled={disabled}
        onInput={(event) => onEditWatermark({ text: (event.currentTarget as HTMLInputElement).value })}
        onKeyDown={(event) => {
          if (event.isComposing) return;
          if (event.key === "Enter") onCommitWatermark();
          else if (event.key === "Escape") onDiscardWatermark();
          else return;
          event.preventDefault();
          event.stopPropagation();
        }}
      />
      <Slider label="水印不透明度" value={draft.opacity} disabled={disabled} onChange={(opacity) => onEditWatermark({ opacity })} />
      <Swatches color={draft.color} disabled={disabled} onChoose={(color) => onEditWatermark({ color })} />
    </div>
  );
}

function Choice<T extends string>({
  label,
  value,
  choices,
  disabled,
  onChoose,
}: {
  label: string;
  value: T;
  choices: readonly (readonly [T, string])[];
  disabled: boolean;
  onChoose: (value: T) => void;
}) {
  return (
    <span class={styles.choice} role="radiogroup" aria-label={label}>
      {choices.map(([choice, name]) => (
        <button
          key={choice}
          type="button"
          role="radio"
          aria-checked={value === choice}
          class={styles.choiceButton}
          disabled={disabled}
          onClick={() => onChoose(choice)}
        >
          {name}
        </button>
      ))}
    </span>
  );
}

function Strip<T extends number>({
  values,
  current,
  title,
  disabled,
  onChoose,
}: {
  values: readonly T[];
  current: number;
  title: (value: T) => string;
  disabled: boolean;
  onChoose: (value: T) => void;
}) {
  return (
    <span class={styles.choice}>
      {values.map((value) => (
        <button
          key={value}
          type="button"
          class={styles.stripButton}
          aria-label={title(value)}
          title={title(value)}
          aria-pressed={current === value}
          disabled={disabled}
          onClick={() => onChoose(value)}
        >
          <span class={styles.stripDot} style={{ width: `${4 + Math.log2(value) * 2}px`, height: `${4 + Math.log2(value) * 2}px` }} />
        </button>
      ))}
    </span>
  );
}

function Slider({ label, value, disabled, onChange }: { label: string; value: number; disabled: boolean; onChange: (value: number) => void }) {
  return (
    <label class={styles.optionLabel}>
      {label}
      <input
        type="range"
        min={1}
        max={100}
        value={value}
        aria-label={label}
        aria-valuetext={`${value}%`}
        disabled={disabled}
        onChange={(event) => onChange(Number((event.currentTarget as HTMLInputElement).value))}
      />
      <span class={styles.sliderValue}>{value}%</span>
    </label>
  );
}

function Swatches({ color, disabled, onChoose }: { color: string; disabled: boolean; onChoose: (color: string) => void }) {
  const custom = !SWATCHES.some((swatch) => swatch.color === color.toLowerCase());
  return (
    <span class={styles.choice}>
      {SWATCHES.map((swatch) => (
        <button
          key={swatch.color}
          type="button"
          class={styles.swatch}
          aria-label={swatch.name}
          title={swatch.name}
          aria-pressed={swatch.color === color.toLowerCase()}
          disabled={disabled}
          style={{ background: swatch.color }}
          onClick={() => onChoose(swatch.color)}
        >
          {swatch.color === color.toLowerCase() && <Check size={12} strokeWidth={3} color={checkColor(swatch.color)} aria-hidden="true" />}
        </button>
      ))}
      <input
        type="color"
        class={styles.colorPicker}
        aria-label="自选颜色"
        title="自选颜色"
        data-custom={custom ? "true" : undefined}
        value={color}
        disabled={disabled}
        onChange={(event) => onChoose((event.currentTarget as HTMLInputElement).value)}
      />
    </span>
  );
}
