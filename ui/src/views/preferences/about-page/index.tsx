// SPDX-License-Identifier: MIT
// "关于": the program's name and version, its website, the privacy terms,
// and the feedback form (which first sends a signed-out user to sign in).

import { useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import type { ReleaseInfo } from "../../../model/updates";
import {
  askForFeedback,
  editFeedback,
  openProjectSite,
  preferencesWindow,
  submitFeedback,
} from "../../../stores/preferences-window";
import { PushButton } from "../../../components/push-button";
import styles from "./about-page.module.css";

const FEEDBACK_LIMIT = 2000;

type Props = { release: ReleaseInfo; feedbackOpen: boolean };

export function AboutPage({ release, feedbackOpen }: Props) {
  const [privacyOpen, setPrivacyOpen] = useState(false);
  return (
    <div class={styles.about}>
      <div class={styles.identity}>
        <img class={styles.icon} src="./app-icon.png" alt="" width={72} height={72} />
        <h3 class={styles.name}>Quilo 奇洛</h3>
        <span class={styles.version} data-testid="about-version">
          {release.version}
        </span>
      </div>
      <div class={styles.actions}>
        <PushButton
          disabled={!release.websiteConfigured}
          tooltip={release.websiteConfigured ? undefined : "官网链接暂未配置"}
          onClick={openProjectSite}
        >
          奇洛官网
        </PushButton>
        <PushButton onClick={() => setPrivacyOpen(true)}>隐私协议</PushButton>
        <PushButton onClick={askForFeedback}>提交反馈</PushButton>
      </div>
      {feedbackOpen && <FeedbackForm />}
      {privacyOpen && <PrivacyDialog onClose={() => setPrivacyOpen(false)} />}
    </div>
  );
}

function FeedbackForm() {
  // The text lives in the window's store: a sign-in on the way must not lose it.
  const text = preferencesWindow.value.feedbackText;
  const [sending, setSending] = useState(false);
  const textArea = useRef<HTMLTextAreaElement>(null);
  // Focus moves in the same task as the form appears; the autofocus
  // attribute would wait for the browser's next autofocus pass, if any.
  useLayoutEffect(() => textArea.current?.focus(), []);
  const send = async (event: Event) => {
    event.preventDefault();
    setSending(true);
    await submitFeedback();
    setSending(false);
  };
  return (
    <form class={styles.feedback} onSubmit={send} data-testid="feedback-form">
      <label class={styles.feedbackLabel} for="feedback-text">
        问题或建议
      </label>
      <textarea
        id="feedback-text"
        class={styles.textarea}
        rows={4}
        maxLength={FEEDBACK_LIMIT}
        placeholder="请描述你的问题或建议…"
        value={text}
        ref={textArea}
        onInput={(event) => editFeedback(event.currentTarget.value)}
      />
      <div class={styles.formActions}>
        <PushButton type="submit" tone="primary" disabled={sending || text.trim() === ""}>
          {sending ? "提交中…" : "提交"}
        </PushButton>
      </div>
    </form>
  );
}

function PrivacyDialog({ onClose }: { onClose: () => void }) {
  const dialog = useRef<HTMLDialogElement>(null);
  useEffect(() => dialog.current?.showModal(), []);
  return (
    <dialog ref={dialog} class={styles.dialog} aria-labelledby="privacy-title" onClose={onClose}>
      <h3 id="privacy-title" class={styles.dialogTitle}>
        隐私协议
      </h3>
      <p>
        截图和文字识别在本机处理。使用官方翻译时，待译文字与语言设置会经 Quilo 网关发送给 OpenAI，用于安全检查和翻译。网关按访客安装或登录账户记录每日用量，译文可在十分钟内由发起者取回。
      </p>
      <p>
        使用自己的 Key 时，设备直接请求所选供应商，无需登录，也不扣官方额度。收藏和开启后的翻译历史保存在本机，按登录账户和访客分别显示。
      </p>
      <div class={styles.formActions}>
        <PushButton tone="primary" onClick={() => dialog.current?.close()}>
          关闭
        </PushButton>
      </div>
    </dialog>
  );
}
