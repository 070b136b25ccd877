// SPDX-License-Identifier: MIT
// Root of the "main" window: the translation panel. It draws at once from
// the fallbacks; the program's answers fill it in as they come.

import { useLayoutEffect, useRef } from "preact/hooks";
import { StatusLine } from "../../components/status-line";
import { pickerLanguages } from "../../model/languages";
import {
  automaticTarget,
  detectedSource,
  isRunning,
  languageUnknown,
  officialRun,
  shownGuide,
  sourceOf,
  targetOf,
} from "../../model/panel-state";
import { quotaWarning } from "../../model/quota";
import { translatedRuns } from "../../model/runs";
import { serviceName } from "../../model/services";
import { capture } from "../../stores/capture";
import { currentDictionary, dictionary, mountPanel, panel } from "../../stores/panel";
import { CaptureEditor } from "../capture-editor";
import { DictionaryCard } from "./dictionary-card";
import { Header } from "./header";
import { LanguageStrip } from "./language-strip";
import { Notes } from "./notes";
import { PermissionGuide } from "./permission-guide";
import { QuotaWarning } from "./quota-warning";
import { ResultCard } from "./result-card";
import { SourceCard } from "./source-card";
import { usePanelSize } from "./use-panel-size";
import styles from "./panel.module.css";

export function PanelView() {
  const root = useRef<HTMLElement>(null);
  // During the first render, before the page tells the program it listens:
  // the events the program held until then must find their listeners.
  useLayoutEffect(() => mountPanel(), []);
  usePanelSize(root);

  const state = panel.value;
  const source = sourceOf(state);
  const target = targetOf(state);
  const lookup = currentDictionary(state, dictionary.value);
  const guide = shownGuide(state);
  const warning = state.loaded && state.services.includes("official") ? quotaWarning(state.quota, officialRun(state)) : null;

  const { held, editorShown } = capture.value;
  const editing = editorShown && held !== null;

  return (
    <>
      <main
        class={styles.panel}
        ref={root}
        // Kept in place under the editor, so the panel's size and its header's control live on.
        style={editing ? { visibility: "hidden" } : undefined}
        data-testid="panel-root"
        data-loaded={state.loaded ? "true" : "false"}
        data-source={source ?? ""}
        data-target={target ?? ""}
      >
        <Header pinned={state.pinned} firstTranslation={translatedRuns(state.runs)[0]} />
        <div class={styles.body}>
          <SourceCard text={state.text} source={source} running={isRunning(state)} />
          <LanguageStrip
            languages={pickerLanguages(state.preferences.frequentLanguages)}
            manualSource={state.manualSource}
            detected={detectedSource(state)}
            manualTarget={state.manualTarget}
            automaticTarget={automaticTarget(state)}
            canSwap={source !== null && target !== null}
          />
          {state.runs.length > 0 && (
            <div class={styles.results} data-testid="results">
              {state.runs.map((run) => (
                <ResultCard
                  key={run.id}
                  run={run}
                  name={serviceName(run.service, state.profiles)}
                  severalServices={state.services.length > 1}
                />
              ))}
            </div>
          )}
          {lookup && <DictionaryCard key={lookup.word} word={lookup.word} entry={lookup.entry} />}
          <Notes
            languageUnknown={languageUnknown(state)}
            noService={state.loaded && state.services.length === 0}
            emptyPanel={state.text === "" && state.runs.length === 0}
            shortcut={state.preferences.shortcut}
          />
          {warning && <QuotaWarning warning={warning} />}
          {guide && <PermissionGuide guide={guide} />}
          <StatusLine text={state.status} />
        </div>
      </main>
      {editing && <CaptureEditor capture={held} />}
    </>
  );
}
