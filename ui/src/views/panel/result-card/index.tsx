// SPDX-License-Identifier: MIT
// One service's result: its title (which folds the card), the output, and
// what can be done with it (speak, copy, keep, retry, open the account).

import { ChevronDown, Copy, Info } from "lucide-preact";
import { useId, useState } from "preact/hooks";
import { Disclosure } from "../../../components/disclosure";
import { FavoriteToggle } from "../../../components/favorite-toggle";
import { IconButton } from "../../../components/icon-button";
import { ProgressLabel } from "../../../components/progress-label";
import { QuiloMark } from "../../../components/quilo-mark";
import { SpeakControl } from "../../../components/speak-control";
import { errorMessage } from "../../../model/error-messages";
import { offersAccount, offersRetry, type Run } from "../../../model/runs";
import { serviceNote } from "../../../model/services";
import { copyText, openPreferences, retry, setStatus } from "../../../stores/panel";
import styles from "./result-card.module.css";

type Props = { run: Run; name: string; severalServices: boolean };

export function ResultCard({ run, name, severalServices }: Props) {
  const [open, setOpen] = useState(true);
  const [details, setDetails] = useState(false);
  const bodyId = useId();
  const translation = run.state === "completed" && run.translation.trim() !== "" ? run.translation : null;

  return (
    <article class={styles.card} data-testid="result-card" data-service={run.service} data-state={run.state}>
      <div class={styles.title}>
        <button
          type="button"
          class={styles.titleButton}
          aria-expanded={open}
          aria-controls={bodyId}
          onClick={() => setOpen(!open)}
        >
          <QuiloMark size={16} />
          <span class={styles.name}>{name}</span>
          <ChevronDown class={styles.chevron} size={14} aria-hidden="true" data-open={open ? "true" : "false"} />
        </button>
        <IconButton label="服务详情" icon={Info} pressed={details} onClick={() => setDetails(!details)} />
      </div>
      <Disclosure open={details}>
        <p class={styles.note}>{serviceNote(run.service)}</p>
      </Disclosure>
      <Disclosure open={open} id={bodyId}>
        <div class={styles.output} aria-live="polite" data-testid="result-output" data-state={run.state}>
          <Output run={run} />
        </div>
        <div class={styles.foot}>
          {translation !== null && (
            <>
              <SpeakControl text={translation} language={run.target} onStatus={setStatus} />
              <IconButton label="复制译文" icon={Copy} onClick={() => copyText(translation)} />
              {severalServices && run.state === "completed" && (
                <FavoriteToggle source={run.text} result={translation} owner={run.owner} onStatus={setStatus} />
              )}
            </>
          )}
          <span class={styles.spacer} />
          {offersAccount(run) && (
            <button type="button" class={styles.action} onClick={() => openPreferences("account")}>
              打开账户
            </button>
          )}
          {offersRetry(run) && (
            <button type="button" class={styles.action} onClick={() => retry(run.service)}>
              重试
            </button>
          )}
        </div>
      </Disclosure>
    </article>
  );
}

function Output({ run }: { run: Run }) {
  switch (run.state) {
    case "loading":
      return <ProgressLabel label="翻译中…" />;
    case "cancelled":
      return <p class={styles.quiet}>已取消</p>;
    case "failed":
      return <p class={styles.failure}>{errorMessage(run.code, "请求失败，请重试")}</p>;
    case "completed":
      return run.translation.trim() === "" ? (
        <p class={styles.quiet}>服务没有返回译文。</p>
      ) : (
        <p class={styles.translation}>{run.translation}</p>
      );
  }
}
