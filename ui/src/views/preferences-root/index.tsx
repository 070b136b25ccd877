// SPDX-License-Identifier: MIT
// Root of the "preferences" window.

import { useEffect } from "preact/hooks";
import { followPreferences, preferencesState } from "../../stores/preferences";
import { PreferencesSummary } from "../preferences-summary";
import { WindowPage } from "../window-page";

export function PreferencesRoot() {
  useEffect(() => followPreferences(), []);
  return (
    <WindowPage title="偏好设置" testId="preferences-root">
      <PreferencesSummary {...preferencesState.value} />
    </WindowPage>
  );
}
