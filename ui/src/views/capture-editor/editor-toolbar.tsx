// SPDX-License-Identifier: MIT
// The editor's toolbar: a group the user can drag by its grip (arrow keys
// move it, Home or a double click brings it back), with the tools, the
// actions, the history and the finishing buttons.

import { Copy, Download, GripVertical, Languages, Pin, QrCode, Redo2, ScanText, Trash2, Undo2, WholeWord, X } from "lucide-preact";
import { IconButton } from "../../components/icon-button";
import { DESKTOP_WORDS } from "../../model/desktop-words";
import { LANGUAGES } from "../../model/languages";
import type { EditorModel } from "../../model/capture-editor-state";
import { canRedo, canUndo } from "../../model/capture-history";
import type { EditorAction, Tool } from "../../model/capture-tools";
import { DRAWING_TOOLS, EDITING_TOOLS, EFFECT_TOOLS, TOOL_FACES } from "./tools";
import styles from "./capture-editor.module.css";

type Props = {
  model: EditorModel;
  disabled: boolean;
  /** Moves the toolbar by a step, or back home with null. */
  onMove: (step: { dx: number; dy: number } | null) => void;
  onGrab: (event: PointerEvent) => void;
  onChooseTool: (tool: Tool) => void;
  /** Runs an action; in-place translation may name its target language. */
  onRun: (action: EditorAction, target?: string) => void;
  onUndo: () => void;
  onRedo: () => void;
  onDelete: () => void;
  /** "取消": the editor closes without a result. */
  onCancel: () => void;
};

const STEP = 16;
const ARROWS: Readonly<Record<string, { dx: number; dy: number }>> = {
  ArrowLeft: { dx: -STEP, dy: 0 },
  ArrowRight: { dx: STEP, dy: 0 },
  ArrowUp: { dx: 0, dy: -STEP },
  ArrowDown: { dx: 0, dy: STEP },
};

export function EditorToolbar({ model, disabled, onMove, onGrab, onChooseTool, onRun, onUndo, onRedo, onDelete, onCancel }: Props) {
  const toolButton = (tool: Tool) => (
    <span key={tool} data-tool-button={tool}>
      <IconButton
        label={TOOL_FACES[tool].label}
        icon={TOOL_FACES[tool].icon}
        pressed={model.tool === tool}
        disabled={disabled}
        onClick={() => onChooseTool(tool)}
      />
    </span>
  );
  return (
    <div class={styles.toolbar} role="toolbar" aria-label="截图工具栏" data-testid="editor-toolbar">
      <button
        type="button"
        class={styles.grip}
        aria-label="拖动截图工具栏"
        title="拖动截图工具栏"
        onPointerDown={onGrab}
        onDblClick={() => onMove(null)}
        onKeyDown={(event) => {
          const step = ARROWS[event.key];
          if (step) onMove(step);
          else if (event.key === "Home") onMove(null);
          else return;
          event.preventDefault();
        }}
      >
        <GripVertical size={14} aria-hidden="true" />
      </button>
      {DRAWING_TOOLS.map(toolButton)}
      <span class={styles.divider} aria-hidden="true" />
      {EFFECT_TOOLS.map(toolButton)}
      <span class={styles.divider} aria-hidden="true" />
      <IconButton label="固定到屏幕" icon={Pin} disabled={disabled} onClick={() => onRun("pin")} />
      <IconButton label="翻译截图文字" tooltip="翻译" icon={Languages} disabled={disabled} onClick={() => onRun("translate")} />
      <span class={styles.overlayGroup}>
        <IconButton
          label="原位覆盖译文"
          tooltip="用当前翻译服务覆盖选区文字"
          icon={WholeWord}
          disabled={disabled}
          onClick={() => onRun("overlay")}
          testId="editor-overlay"
        />
        <select
          class={styles.targetPicker}
          aria-label="截图翻译目标语言"
          title="截图翻译目标语言"
          value={model.overlayTarget}
          disabled={disabled}
          onChange={(event) => onRun("overlay", (event.currentTarget as HTMLSelectElement).value)}
        >
          <option value="">自动</option>
          {LANGUAGES.map((language) => (
            <option key={language.tag} value={language.tag}>
              {language.name}
            </option>
          ))}
        </select>
      </span>
      <IconButton label="取出文字" icon={ScanText} disabled={disabled} onClick={() => onRun("ocr")} />
      <IconButton label="识别二维码" icon={QrCode} disabled={disabled} onClick={() => onRun("qr")} />
      <span class={styles.divider} aria-hidden="true" />
      <IconButton label="撤销" icon={Undo2} disabled={disabled || !canUndo(model.history)} onClick={onUndo} />
      <IconButton label="重做" icon={Redo2} disabled={disabled || !canRedo(model.history)} onClick={onRedo} />
      <IconButton label="删除" icon={Trash2} disabled={disabled || model.selected === null} onClick={onDelete} />
      {EDITING_TOOLS.map(toolButton)}
      <IconButton
        label="复制图片"
        tooltip={DESKTOP_WORDS.copyImageHint.text}
        icon={Copy}
        disabled={disabled}
        onClick={() => onRun("copy")}
      />
      <FinishingGroup disabled={disabled} onRun={onRun} onCancel={onCancel} />
    </div>
  );
}

/** "保存 PNG", "取消" and "完成并复制图片", at the toolbar's end; only the last in words, to fit the smallest editor. */
function FinishingGroup({ disabled, onRun, onCancel }: Pick<Props, "disabled" | "onRun" | "onCancel">) {
  return (
    <span class={styles.finishing} role="group" aria-label="完成截图">
      <IconButton
        label="保存 PNG"
        tooltip={DESKTOP_WORDS.savePngHint.text}
        icon={Download}
        disabled={disabled}
        onClick={() => onRun("save_png")}
      />
      <IconButton label="取消" tooltip="取消 · Esc" icon={X} onClick={onCancel} />
      <button
        type="button"
        class={styles.textButton}
        data-tone="primary"
        aria-label="完成并复制图片"
        title={DESKTOP_WORDS.finishHint.text}
        disabled={disabled}
        onClick={() => onRun("finish")}
      >
        完成
      </button>
    </span>
  );
}
