// SPDX-License-Identifier: MIT
// The account page of the preferences window: signing in to the official
// service with an e-mail code, and today's official quota. The preferences
// view draws the page's header above it.

import { useEffect, useLayoutEffect, useRef } from "preact/hooks";
import { ProgressLabel } from "../../components/progress-label";
import { PushButton } from "../../components/push-button";
import { SettingRow } from "../../components/setting-row";
import { TextField } from "../../components/text-field";
import {
  isCompleteCode,
  isUnlimited,
  quotaRow,
  resendSecondsLeft,
  sendCodeLabel,
  type AccountQuota,
} from "../../model/account";
import { account, editCode, editEmail, mountAccount, readQuota, sendCode, signIn, signOut } from "../../stores/account";
import styles from "./account-page.module.css";

export interface AccountPageProps {
  /** Opens the "services" page. */
  openServices: () => void;
  /** Called after every quota read, successful or not, with its quota (null when it failed). */
  onQuotaRead: (quota: AccountQuota | null) => void;
  /** The page status line the preferences view draws. */
  setStatus: (text: string) => void;
}

export function AccountPage({ openServices, onQuotaRead }: AccountPageProps) {
  // The page mounts once; the latest callback is the one to call.
  const quotaRead = useRef(onQuotaRead);
  quotaRead.current = onQuotaRead;
  useEffect(() => mountAccount((quota) => quotaRead.current(quota)), []);

  const { reading, busy } = account.value;
  const { mode, quota, message } = reading;
  const row = quota && quotaRow(quota);
  return (
    <div class={styles.page} data-testid="account-page" data-mode={mode}>
      <h2 class={styles.heading}>官方账户与次数</h2>
      <section class={styles.card}>
        {mode === "loading" ? (
          <div class={styles.loading}>
            <ProgressLabel label="正在读取官方额度…" />
          </div>
        ) : (
          <>
            {mode === "login" && <SignIn />}
            {row && (
              <SettingRow label={row.label} description={row.description ?? undefined} testId="quota-row">
                <span class={styles.value}>{row.value}</span>
              </SettingRow>
            )}
          </>
        )}
      </section>
      {message !== "" && (
        <p class={styles.message} data-testid="account-message">
          {message}
        </p>
      )}
      {mode !== "loading" && (
        <div class={styles.actions}>
          {quota?.remaining === 0 && (
            <PushButton tone="primary" onClick={openServices}>
              使用自己的 Key
            </PushButton>
          )}
          <span class={styles.spacer} />
          {mode === "session" && !isUnlimited(quota) && (
            <PushButton disabled={busy} onClick={() => void signOut()}>
              退出登录
            </PushButton>
          )}
          <PushButton disabled={busy} onClick={() => void readQuota()}>
            刷新额度
          </PushButton>
        </div>
      )}
    </div>
  );
}

/** The e-mail row, and once a code was sent, the code row; Enter in either sends its row. */
function SignIn() {
  const { busy, email, challengeId, code, resendAt, now } = account.value;
  const wait = resendSecondsLeft(resendAt, now);
  const canSend = !busy && email.trim() !== "" && wait === 0;
  // A code was just sent: the next thing to type is that code.
  useLayoutEffect(() => {
    if (challengeId !== null) document.getElementById("account-code")?.focus();
  }, [challengeId]);
  return (
    <>
      <form
        class={styles.rowForm}
        onSubmit={(event) => {
          event.preventDefault();
          if (canSend) void sendCode();
        }}
      >
        <SettingRow label="邮箱" controlId="account-email">
          <TextField id="account-email" type="email" inputMode="email" autoComplete="email" placeholder="name@example.com" value={email} onInput={editEmail} />
          <PushButton type="submit" disabled={!canSend}>
            {sendCodeLabel(wait)}
          </PushButton>
        </SettingRow>
      </form>
      {challengeId !== null && (
        <form
          class={styles.rowForm}
          onSubmit={(event) => {
            event.preventDefault();
            if (isCompleteCode(code)) void signIn();
          }}
        >
          <SettingRow label="验证码" controlId="account-code">
            <TextField
              id="account-code"
              inputMode="numeric"
              autoComplete="one-time-code"
              maxLength={6}
              placeholder="6 位数字"
              value={code}
              onInput={editCode}
            />
            <PushButton type="submit" tone="primary" disabled={busy || !isCompleteCode(code)}>
              登录
            </PushButton>
          </SettingRow>
        </form>
      )}
    </>
  );
}
