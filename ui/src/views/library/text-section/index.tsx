// SPDX-License-Identifier: MIT
// One text of an opened entry: its heading with the detected language's
// name, the text, and speaking and copying it.

import { Copy } from "lucide-preact";
import { useId } from "preact/hooks";
import { IconButton } from "../../../components/icon-button";
import { SpeakControl } from "../../../components/speak-control";
import { languageName } from "../../../model/languages";
import { copyLibraryText, useDetectedLanguage } from "../../../stores/library-text";
import styles from "./text-section.module.css";

type Props = { heading: string; copyLabel: string; text: string; onStatus: (status: string) => void };

export function TextSection({ heading, copyLabel, text, onStatus }: Props) {
  const headingId = useId();
  const language = useDetectedLanguage(text);
  const name = languageName(language);
  return (
    <section class={styles.section} aria-labelledby={headingId} data-testid="library-text">
      <div class={styles.head}>
        <h3 class={styles.heading} id={headingId}>
          {heading}
        </h3>
        {name !== null && (
          <span class={styles.language} data-testid="library-text-language">
            {name}
          </span>
        )}
      </div>
      <p class={styles.text}>{text}</p>
      <div class={styles.foot}>
        <SpeakControl text={text} language={language} onStatus={onStatus} />
        <IconButton label={copyLabel} icon={Copy} onClick={() => void copyLibraryText(text).then(onStatus)} />
      </div>
    </section>
  );
}
