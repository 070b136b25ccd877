// SPDX-License-Identifier: MIT
// A shortcut field that records a new combination while it has the focus,
// with reset and clear buttons. The rules live in model/shortcut-recorder;
// this component feeds them key events and the program's recorder strokes,
// and carries out what each step asks: status, shake, save.

import { Eraser, RotateCcw } from "lucide-preact";
import { useEffect, useRef, useState } from "preact/hooks";
import { listen } from "../../../bridge";
import { IconButton } from "../../../components/icon-button";
import { useShake } from "../../../components/shake";
import { shortcutLabel, shortcutTooltip } from "../../../model/shortcut";
import {
  clearRecorder,
  endRecording,
  finishSave,
  IDLE_RECORDER,
  keyDownStroke,
  keyUpStroke,
  receiveStroke,
  resetRecorder,
  startRecording,
  type RecorderState,
  type RecorderStep,
  type Stroke,
} from "../../../model/shortcut-recorder";
import { setShortcutRecording } from "../../../stores/preferences-window";
import styles from "./shortcut-recorder.module.css";

type Props = {
  id: string;
  /** The field's name: "取词快捷键". */
  label: string;
  value: string;
  /** The two other shortcuts, which this one may not repeat. */
  others: readonly string[];
  fallback: string;
  save: (value: string) => Promise<boolean>;
  setStatus: (status: string) => void;
};

function readStroke(payload: unknown): Stroke | null {
  if (typeof payload !== "object" || payload === null) return null;
  const { binding, release } = payload as Record<string, unknown>;
  return typeof binding === "string" ? { binding, release: release === true } : null;
}

export function ShortcutRecorder({ id, label, value, others, fallback, save, setStatus }: Props) {
  const [recorder, setRecorder] = useState<RecorderState>(IDLE_RECORDER);
  const [fieldRef, shake] = useShake<HTMLInputElement>();
  const pressingButton = useRef(false);
  // Event handlers and the program's strokes see the latest state and props through these.
  const current = useRef({ recorder, value, others });
  current.current = { recorder, value, others };

  const apply = (step: RecorderStep) => {
    current.current.recorder = step.state;
    setRecorder(step.state);
    if (step.status !== undefined) setStatus(step.status);
    if (step.shake) shake();
    if (step.save !== undefined) {
      save(step.save).then((saved) => apply(finishSave(current.current.recorder, saved)));
    }
  };

  const stop = (step: RecorderStep) => {
    if (current.current.recorder.recording) setShortcutRecording(false);
    apply(step);
  };

  const start = () => {
    const { recorder } = current.current;
    if (recorder.busy) return;
    pressingButton.current = false;
    if (!recorder.recording) setShortcutRecording(true);
    apply(startRecording(recorder));
  };

  const stroke = (stroke: Stroke) => {
    apply(receiveStroke(current.current.recorder, stroke, current.current.others));
  };

  useEffect(() => {
    const unlisten = listen("shortcut-recorder-key", (payload) => {
      const received = readStroke(payload);
      if (received) stroke(received);
    });
    // The window losing focus ends recording too: the field lets go of the focus.
    const onWindowBlur = () => fieldRef.current?.blur();
    window.addEventListener("blur", onWindowBlur);
    return () => {
      unlisten();
      window.removeEventListener("blur", onWindowBlur);
      if (current.current.recorder.recording) setShortcutRecording(false);
    };
  }, []);

  const onKeyDown = (event: KeyboardEvent) => {
    const { consume, stroke: received } = keyDownStroke(event);
    if (!consume) return;
    event.preventDefault();
    if (received) stroke(received);
  };
  const onKeyUp = (event: KeyboardEvent) => {
    const received = keyUpStroke(event);
    if (received) stroke(received);
  };

  const onBlur = () => {
    // A press on the field's own reset or clear drops the stroke instead of saving it.
    const drop = pressingButton.current;
    pressingButton.current = false;
    stop(drop ? { state: IDLE_RECORDER } : endRecording(current.current.recorder, current.current.value));
  };

  const shown = recorder.recording || recorder.busy ? recorder.pending : value;
  return (
    <div class={styles.recorder}>
      <input
        ref={fieldRef}
        id={id}
        class={styles.field}
        type="text"
        readOnly
        aria-label={label}
        title={value ? shortcutTooltip(value) : undefined}
        placeholder="点击设置"
        value={shortcutLabel(shown)}
        disabled={recorder.busy}
        aria-invalid={recorder.invalid}
        data-recording={recorder.recording ? "true" : undefined}
        onFocus={start}
        onClick={start}
        onBlur={onBlur}
        onKeyDown={onKeyDown}
        onKeyUp={onKeyUp}
      />
      <span class={styles.buttons} onPointerDown={() => (pressingButton.current = true)}>
        <IconButton
          label={`重置${label}`}
          tooltip="重置"
          icon={RotateCcw}
          disabled={recorder.busy}
          onClick={() => stop(resetRecorder(value, fallback, others))}
        />
        {value !== "" && (
          <IconButton label={`清除${label}`} icon={Eraser} disabled={recorder.busy} onClick={() => stop(clearRecorder())} />
        )}
      </span>
    </div>
  );
}
