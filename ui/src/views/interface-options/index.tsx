// SPDX-License-Identifier: MIT
// The two interface options the preferences window offers until its own
// pages arrive: the appearance, and whether finished translations are kept.

import { useEffect, useState } from "preact/hooks";
import { SelectRow, SettingRow } from "../../components/setting-row";
import { StatusLine } from "../../components/status-line";
import { Switch } from "../../components/switch";
import { errorMessage } from "../../model/error-messages";
import { followUiOptions, setUiOption, uiOptions } from "../../stores/ui-options";
import styles from "./interface-options.module.css";

const APPEARANCES = [
  { value: "system", label: "跟随系统" },
  { value: "light", label: "浅色" },
  { value: "dark", label: "深色" },
] as const;

export function InterfaceOptions() {
  const [status, setStatus] = useState("");
  useEffect(() => followUiOptions(), []);
  const options = uiOptions.value;
  const appearance = typeof options?.appearance === "string" ? options.appearance : "system";
  const owner = typeof options?.owner === "string" ? options.owner : null;
  const change = (name: string, value: unknown) => {
    setStatus("");
    setUiOption(name, value, owner).catch((code) => setStatus(errorMessage(String(code), "设置未保存，请重试。")));
  };
  return (
    <>
      <section class={styles.options} data-testid="interface-options">
        <SelectRow
          id="appearance"
          label="外观"
          value={appearance}
          choices={APPEARANCES}
          disabled={options === null}
          onChange={(value) => change("appearance", value)}
        />
        <SettingRow label="保存翻译记录" description="完成的翻译会出现在「历史」中" controlId="remember">
          <Switch
            id="remember"
            checked={options?.remember === true}
            disabled={owner === null}
            onChange={(checked) => change("remember", checked)}
          />
        </SettingRow>
      </section>
      <StatusLine text={status} />
    </>
  );
}
