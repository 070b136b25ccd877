// SPDX-License-Identifier: MIT
// The account page's store: the official quota as last read, the e-mail
// code sign-in in progress, and sign-out. The page mounts it; every decision
// about what the answers mean is in model/account.

import { signal } from "@preact/signals";
import { invoke } from "../bridge";
import { BRIDGE_ERROR } from "../bridge/answers";
import {
  accountActionMessage,
  CODE_SENT,
  LOADING,
  readingOfFailure,
  readingOfQuota,
  resendSecondsLeft,
  type AccountQuota,
  type AccountReading,
} from "../model/account";
import { quotaRecheckDelay } from "../model/quota";

export type AccountState = Readonly<{
  reading: AccountReading;
  /** An account action (code request, sign-in, sign-out) is running. */
  busy: boolean;
  email: string;
  /** The challenge of the code last sent to `email`; null until one is sent. */
  challengeId: string | null;
  code: string;
  /** When a new code may be requested (ms since the epoch); null before the first. */
  resendAt: number | null;
  /** The clock the countdown was last drawn at. */
  now: number;
}>;

const INITIAL: AccountState = {
  reading: LOADING,
  busy: false,
  email: "",
  challengeId: null,
  code: "",
  resendAt: null,
  now: 0,
};

export const account = signal<AccountState>(INITIAL);

/** setTimeout keeps delays in 32 bits; a reset further away is re-read on focus anyway. */
const LONGEST_TIMER = 2 ** 31 - 1;
/** The countdown shows whole seconds; twice a second keeps it from lagging a whole one behind. */
const TICK_MS = 500;

let latestRead = 0;
let firstReadDone = false;
let resetTimer: ReturnType<typeof setTimeout> | undefined;
let ticker: ReturnType<typeof setInterval> | undefined;
let afterRead: (quota: AccountQuota | null) => void = () => {};

function update(change: Partial<AccountState>): void {
  account.value = { ...account.value, ...change };
}

function showMessage(message: string): void {
  update({ reading: { ...account.value.reading, message } });
}

/**
 * Starts the page: reads the quota now, again at its reset time and on
 * window focus. `onQuotaRead` runs after every read, whatever its outcome,
 * with the quota read (null when the read failed). Returns the teardown.
 */
export function mountAccount(onQuotaRead: (quota: AccountQuota | null) => void): () => void {
  account.value = INITIAL;
  firstReadDone = false;
  afterRead = onQuotaRead;
  const focus = () => {
    if (firstReadDone) void readQuota();
  };
  window.addEventListener("focus", focus);
  void readQuota();
  return () => {
    window.removeEventListener("focus", focus);
    clearTimeout(resetTimer);
    stopTicker();
    // Answers still on their way belong to a page that is gone.
    latestRead++;
    afterRead = () => {};
  };
}

/** Reads the quota; an answer to an older read than the latest is dropped. */
export async function readQuota(): Promise<void> {
  const read = ++latestRead;
  clearTimeout(resetTimer);
  let reading: AccountReading;
  try {
    const quota = await invoke("get_quota");
    reading = quota !== null ? readingOfQuota(quota) : readingOfFailure(BRIDGE_ERROR);
  } catch (code) {
    reading = readingOfFailure(String(code));
  }
  afterRead(reading.quota);
  if (read !== latestRead) return;
  firstReadDone = true;
  update({ reading });
  const delay = reading.quota && quotaRecheckDelay(reading.quota, Date.now());
  if (delay) resetTimer = setTimeout(() => void readQuota(), Math.min(delay, LONGEST_TIMER));
}

/** A new address is a new sign-in: the code sent to the old one no longer applies. */
export function editEmail(email: string): void {
  update({ email, challengeId: null, code: "" });
}

export function editCode(code: string): void {
  update({ code });
}

/** Runs one account action with the page busy; its failure becomes the message. */
async function act(action: () => Promise<void>): Promise<void> {
  update({ busy: true });
  try {
    await action();
  } catch (code) {
    showMessage(accountActionMessage(String(code)));
  } finally {
    update({ busy: false });
  }
}

export function sendCode(): Promise<void> {
  return act(async () => {
    const { challengeId, resendAfterSeconds } = await invoke("request_code", { email: account.value.email.trim() });
    const now = Date.now();
    update({ challengeId, code: "", resendAt: now + resendAfterSeconds * 1000, now });
    showMessage(CODE_SENT);
    startTicker();
  });
}

/** Signs in with the code typed for the challenge last sent; without one there is nothing to sign in with. */
export async function signIn(): Promise<void> {
  const { challengeId, code } = account.value;
  if (challengeId === null) return;
  return act(async () => {
    await invoke("verify_code", { challengeId, code });
    update({ challengeId: null, code: "" });
    void readQuota();
  });
}

export function signOut(): Promise<void> {
  return act(async () => {
    await invoke("logout");
    void readQuota();
  });
}

function startTicker(): void {
  stopTicker();
  ticker = setInterval(() => {
    const now = Date.now();
    update({ now });
    if (resendSecondsLeft(account.value.resendAt, now) === 0) stopTicker();
  }, TICK_MS);
}

function stopTicker(): void {
  clearInterval(ticker);
  ticker = undefined;
}
