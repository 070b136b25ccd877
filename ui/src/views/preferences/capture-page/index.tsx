// SPDX-License-Identifier: MIT
// "截图": the capture shortcut, the save folder, and the text recogniser.

import { useEffect, useState } from "preact/hooks";
import { SettingRow } from "../../../components/setting-row";
import { DESKTOP_WORDS } from "../../../model/desktop-words";
import { chooseCaptureFolder, readCaptureFolder } from "../../../stores/preferences-window";
import { CaptureShortcut } from "../general-page";
import { PushButton } from "../../../components/push-button";
import { PageSection } from "../page-section";
import styles from "./capture-page.module.css";

type Props = { folder: string; selection: string; clipboard: string; capture: string };

export function CapturePage({ folder, selection, clipboard, capture }: Props) {
  const [busy, setBusy] = useState(false);
  // Read again whenever the window gains focus, like everything else the window shows.
  useEffect(() => {
    const read = () => void readCaptureFolder();
    read();
    window.addEventListener("focus", read);
    return () => window.removeEventListener("focus", read);
  }, []);
  const choose = async () => {
    setBusy(true);
    await chooseCaptureFolder();
    setBusy(false);
  };
  return (
    <>
      <PageSection heading="选区与编辑">
        <SettingRow label="开始截图" description="框选后可标注、复制、保存或贴图">
          <CaptureShortcut
            selection={selection}
            clipboard={clipboard}
            capture={capture}
            id="shortcut-capture-page"
            label="开始截图快捷键"
          />
        </SettingRow>
        <SettingRow label="截图保存位置" description={folder || undefined} testId="capture-folder">
          <PushButton disabled={folder === "" || busy} onClick={choose}>
            选择文件夹…
          </PushButton>
        </SettingRow>
      </PageSection>
      <PageSection heading="取出文字">
        <SettingRow label="识别引擎" description="本机离线运行">
          <span class={styles.value}>{DESKTOP_WORDS.recognitionEngine.text}</span>
        </SettingRow>
      </PageSection>
    </>
  );
}
