// SPDX-License-Identifier: MIT
// Root of the "main" window, the translation panel.

import { useEffect } from "preact/hooks";
import { followPreferences, preferencesState } from "../../stores/preferences";
import { PreferencesSummary } from "../preferences-summary";
import { WindowPage } from "../window-page";

export function PanelRoot() {
  useEffect(() => followPreferences(), []);
  return (
    <WindowPage title="Quilo 翻译" testId="panel-root">
      <PreferencesSummary {...preferencesState.value} />
    </WindowPage>
  );
}
