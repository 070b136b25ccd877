// SPDX-License-Identifier: MIT
// The capture control in the panel's header: the camera button, the way back
// into a hidden editor, and for a capture that cannot be edited its text
// extraction and quick exports.

import { Camera, Copy, Download, SquarePen, ScanText, X } from "lucide-preact";
import { useLayoutEffect } from "preact/hooks";
import { IconButton } from "../../components/icon-button";
import {
  capture,
  discardCapture,
  exportCapture,
  extractIntoPanel,
  mountCaptureControl,
  resumeEditor,
  startCapture,
} from "../../stores/capture";

export function CaptureControl() {
  // Mounted while the panel renders, so the capture shortcut finds its listener.
  useLayoutEffect(() => mountCaptureControl(), []);
  const { starting, held, editorShown, extracting } = capture.value;

  return (
    <>
      <IconButton
        label={held !== null ? "重新截图" : "区域截图"}
        icon={Camera}
        disabled={starting}
        onClick={() => startCapture()}
        testId="capture-start"
      />
      {held?.editable && !editorShown && (
        <IconButton label="返回截图编辑" icon={SquarePen} onClick={() => resumeEditor()} testId="capture-resume" />
      )}
      {held && !held.editable && (
        <>
          <IconButton
            label={extracting ? "提取中…" : "取出文字"}
            icon={ScanText}
            disabled={extracting}
            onClick={() => extractIntoPanel()}
            testId="capture-extract"
          />
          <IconButton label="复制图片" icon={Copy} onClick={() => exportCapture("copy")} />
          <IconButton label="保存 PNG" icon={Download} onClick={() => exportCapture("save_png")} />
          <IconButton label="关闭截图" icon={X} onClick={discardCapture} />
        </>
      )}
    </>
  );
}
