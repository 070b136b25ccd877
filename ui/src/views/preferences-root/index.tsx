// SPDX-License-Identifier: MIT
// Root of the "preferences" window, until the preferences view replaces it:
// the stored record and the interface options.

import { useEffect } from "preact/hooks";
import { followPreferences, preferencesState } from "../../stores/preferences";
import { InterfaceOptions } from "../interface-options";
import { PreferencesSummary } from "../preferences-summary";
import { WindowPage } from "../window-page";

export function PreferencesRoot() {
  useEffect(() => followPreferences(), []);
  return (
    <WindowPage title="偏好设置" testId="preferences-root">
      <PreferencesSummary {...preferencesState.value} />
      <InterfaceOptions />
    </WindowPage>
  );
}
