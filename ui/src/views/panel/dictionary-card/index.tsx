// SPDX-License-Identifier: MIT
// The offline English dictionary for a single word: pronunciations, senses
// and word forms.

import { BookOpen, ChevronDown, Play } from "lucide-preact";
import { useState } from "preact/hooks";
import { Disclosure } from "../../../components/disclosure";
import { IconButton } from "../../../components/icon-button";
import { attribution, formatIpa, SHOWN_SENSES, type DictionaryEntry, type Sense } from "../../../model/dictionary";
import { pickWordForm, setStatus } from "../../../stores/panel";
import { useSpeech } from "../../../stores/speech";
import styles from "./dictionary-card.module.css";

type Props = { word: string; entry: DictionaryEntry | null };

export function DictionaryCard({ word, entry }: Props) {
  const [open, setOpen] = useState(true);
  const [more, setMore] = useState(false);
  const senses = entry?.senses ?? [];
  const rest = senses.slice(SHOWN_SENSES);
  const credit = entry ? attribution(entry) : "";

  return (
    <section class={styles.card} data-testid="dictionary-card">
      <button type="button" class={styles.header} aria-expanded={open} onClick={() => setOpen(!open)}>
        <BookOpen size={14} aria-hidden="true" />
        <span>英语词典</span>
        <ChevronDown class={styles.chevron} size={14} aria-hidden="true" data-open={open ? "true" : "false"} />
      </button>
      <Disclosure open={open}>
        <div class={styles.body}>
          <h3 class={styles.word}>{word}</h3>
          <div class={styles.pronunciations}>
            <Pronunciation word={word} label="英式" ipa={entry?.ukIpa ?? null} voice="en-GB" />
            <Pronunciation word={word} label="美式" ipa={entry?.usIpa ?? null} voice="en-US" />
          </div>
          {senses.length === 0 ? (
            <p class={styles.empty}>离线词典暂无词性与释义，可查看上方译文或更正拼写。</p>
          ) : (
            <ol class={styles.senses}>
              {senses.slice(0, SHOWN_SENSES).map((sense, index) => (
                <SenseItem key={index} sense={sense} />
              ))}
            </ol>
          )}
          {rest.length > 0 && (
            <>
              <Disclosure open={more}>
                <ol class={styles.senses} start={SHOWN_SENSES + 1}>
                  {rest.map((sense, index) => (
                    <SenseItem key={index} sense={sense} />
                  ))}
                </ol>
              </Disclosure>
              <button type="button" class={styles.more} aria-expanded={more} onClick={() => setMore(!more)}>
                {more ? "收起释义" : `更多释义（${rest.length}）`}
              </button>
            </>
          )}
          {entry && entry.forms.length > 0 && (
            <div class={styles.forms}>
              <span class={styles.formsLabel}>变形</span>
              {entry.forms.map((form) => (
                <button type="button" key={form} class={styles.form} onClick={() => pickWordForm(form)}>
                  {form}
                </button>
              ))}
            </div>
          )}
          {credit !== "" && <p class={styles.credit}>{credit}</p>}
        </div>
      </Disclosure>
    </section>
  );
}

function Pronunciation({ word, label, ipa, voice }: { word: string; label: string; ipa: string | null; voice: string }) {
  const { speaking, speak } = useSpeech(word, voice, setStatus, "无法播放发音，请检查系统语音与声音输出。");
  return (
    <div class={styles.pronunciation}>
      <span class={styles.accent}>{label}</span>
      <span class={styles.ipa}>{formatIpa(ipa) ?? "—"}</span>
      <IconButton label={`播放${label}发音`} icon={Play} disabled={speaking} onClick={() => speak(voice)} />
    </div>
  );
}

function SenseItem({ sense }: { sense: Sense }) {
  return (
    <li class={styles.sense}>
      <span class={styles.partOfSpeech}>{sense.partOfSpeech || "暂无词性"}</span>
      <span>{sense.definition || "暂无释义"}</span>
    </li>
  );
}
