// SPDX-License-Identifier: MIT
// Source picker, the swap button and the target picker.

import { ArrowLeftRight } from "lucide-preact";
import { IconButton } from "../../../components/icon-button";
import { LanguagePicker } from "../../../components/language-picker";
import type { Language } from "../../../model/languages";
import { pickSource, pickTarget, swapLanguages } from "../../../stores/panel";
import { overlayBottom } from "../use-panel-size";
import styles from "./language-strip.module.css";

type Props = {
  languages: readonly Language[];
  manualSource: string;
  detected: string | null;
  manualTarget: string;
  automaticTarget: string | null;
  canSwap: boolean;
};

export function LanguageStrip({ languages, manualSource, detected, manualTarget, automaticTarget, canSwap }: Props) {
  const listBottom = (bottom: number | null) => {
    overlayBottom.value = bottom;
  };
  return (
    <div class={styles.strip}>
      <LanguagePicker
        side="source"
        chosen={manualSource}
        automatic={detected}
        languages={languages}
        onChoose={pickSource}
        onListBottom={listBottom}
      />
      <IconButton label="交换方向" icon={ArrowLeftRight} disabled={!canSwap} onClick={swapLanguages} testId="swap" />
      <LanguagePicker
        side="target"
        chosen={manualTarget}
        automatic={automaticTarget}
        languages={languages}
        onChoose={pickTarget}
        onListBottom={listBottom}
      />
    </div>
  );
}
