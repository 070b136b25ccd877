// SPDX-License-Identifier: MIT
// "翻译": the automatic target and the first and second languages.

import { SelectRow, SettingRow } from "../../../components/setting-row";
import { Switch } from "../../../components/switch";
import { LANGUAGES } from "../../../model/languages";
import type { Preferences } from "../../../model/preferences";
import { savePreferences } from "../../../stores/preferences-window";
import { PageSection } from "../page-section";

const CHOICES = LANGUAGES.map(({ tag, name }) => ({ value: tag, label: name }));

export function LanguagePage({ preferences }: { preferences: Preferences }) {
  const automatic = preferences.targetMode === "automatic";
  return (
    <>
      <PageSection
        heading="自动目标语言"
        note="开启后，在第一语言和第二语言之间自动互译。关闭后沿用最近手动选择的目标语言。"
      >
        <SettingRow label="自动选择目标语言" controlId="automatic-target">
          <Switch
            id="automatic-target"
            checked={automatic}
            onChange={(on) => savePreferences({ targetMode: on ? "automatic" : "last_manual" })}
          />
        </SettingRow>
      </PageSection>
      <PageSection heading="语言偏好">
        <SelectRow
          id="first-language"
          label="第一语言"
          description="非第一语言内容默认译为此语言"
          value={preferences.firstLanguage}
          choices={CHOICES}
          onChange={(firstLanguage) => savePreferences({ firstLanguage })}
        />
        <SelectRow
          id="second-language"
          label="第二语言"
          description="识别为第一语言时自动译为此语言"
          value={preferences.secondLanguage}
          choices={CHOICES}
          onChange={(secondLanguage) => savePreferences({ secondLanguage })}
        />
      </PageSection>
    </>
  );
}
