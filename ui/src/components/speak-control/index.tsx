// SPDX-License-Identifier: MIT
// Reads a text aloud. English sentences may choose their accent; while the
// program speaks, a stop button stands beside the speaker.

import { Square, Volume2 } from "lucide-preact";
import { useState } from "preact/hooks";
import { isEnglish, isSingleEnglishWord } from "../../model/english-word";
import { useSpeech } from "../../stores/speech";
import { IconButton } from "../icon-button";
import styles from "./speak-control.module.css";

const FAILED = "无法播放朗读，请检查系统语音与声音输出。";

const ACCENTS = [
  { voice: "en-US", label: "美式" },
  { voice: "en-GB", label: "英式" },
] as const;

type Props = { text: string; language: string; onStatus: (status: string) => void; testId?: string };

export function SpeakControl({ text, language, onStatus, testId }: Props) {
  const [accent, setAccent] = useState("en-US");
  const { speaking, speak, stop } = useSpeech(text, language, onStatus, FAILED);
  const blank = text.trim() === "";
  const english = isEnglish(language);
  return (
    <span class={styles.control} data-testid={testId}>
      <IconButton label="朗读" icon={Volume2} disabled={blank || speaking} onClick={() => speak(english ? accent : language)} />
      {speaking && <IconButton label="停止朗读" icon={Square} onClick={stop} />}
      {english && !blank && !isSingleEnglishWord(text) && (
        <select
          class={styles.accent}
          aria-label="英语发音"
          title="英语发音"
          value={accent}
          onChange={(event) => setAccent(event.currentTarget.value)}
        >
          {ACCENTS.map(({ voice, label }) => (
            <option key={voice} value={voice}>
              {label}
            </option>
          ))}
        </select>
      )}
    </span>
  );
}
