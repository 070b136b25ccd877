// SPDX-License-Identifier: MIT
// The source text: an input that grows with its text, and below it speech,
// copying and the translate (or cancel) button.

import { Copy } from "lucide-preact";
import { useEffect, useLayoutEffect, useRef } from "preact/hooks";
import { IconButton } from "../../../components/icon-button";
import { useShake } from "../../../components/shake";
import { SpeakControl } from "../../../components/speak-control";
import {
  cancelTranslation,
  copyText,
  inputFocusRequests,
  setStatus,
  translateNow,
  typeText,
} from "../../../stores/panel";
import styles from "./source-card.module.css";

const INPUT_MAX_HEIGHT = 185;

type Props = { text: string; source: string | null; running: boolean };

export function SourceCard({ text, source, running }: Props) {
  const input = useRef<HTMLTextAreaElement>(null);
  const [card, shake] = useShake<HTMLElement>();

  useLayoutEffect(() => {
    const element = input.current;
    if (!element) return;
    element.style.height = "auto";
    element.style.height = `${Math.min(element.scrollHeight, INPUT_MAX_HEIGHT)}px`;
  }, [text]);

  const focusRequests = inputFocusRequests.value;
  useEffect(() => {
    const element = input.current;
    if (!element || focusRequests === 0) return;
    element.focus();
    element.setSelectionRange(element.value.length, element.value.length);
  }, [focusRequests]);

  const translate = () => {
    if (text.trim() === "") {
      shake();
      input.current?.focus();
      return;
    }
    translateNow();
  };

  return (
    <section class={styles.card} ref={card} data-testid="source-card">
      <textarea
        ref={input}
        class={styles.input}
        aria-label="原文"
        rows={2}
        placeholder="输入或粘贴原文，按 Enter 翻译…"
        value={text}
        spellcheck={false}
        onInput={(event) => typeText(event.currentTarget.value)}
        onKeyDown={(event) => {
          if (event.key !== "Enter" || event.shiftKey || event.isComposing || event.keyCode === 229) return;
          event.preventDefault();
          translate();
        }}
      />
      <div class={styles.foot}>
        <SpeakControl text={text} language={source ?? ""} onStatus={setStatus} testId="source-speak" />
        <IconButton label="复制原文" icon={Copy} disabled={text === ""} onClick={() => copyText(text)} />
        <span class={styles.spacer} />
        {running ? (
          <button type="button" class={styles.cancel} onClick={cancelTranslation}>
            取消
          </button>
        ) : (
          <button type="button" class={styles.translate} title="翻译 · Enter，换行 · Shift Enter" onClick={translate}>
            翻译
          </button>
        )}
      </div>
    </section>
  );
}
