// SPDX-License-Identifier: MIT
// The services page of the preferences window: which services translate
// (each switch appends to or removes from the active list), and the personal
// providers' profiles. The preferences view draws the page's header above it.

import { KeyRound, Laptop, Plus, Sparkles } from "lucide-preact";
import { useEffect, useRef } from "preact/hooks";
import { PushButton } from "../../components/push-button";
import { DESKTOP_WORDS } from "../../model/desktop-words";
import type { Profile, ServiceId } from "../../model/services";
import {
  cancelNewProvider,
  mountServicesPage,
  servicesPage,
  startNewProvider,
  switchTo,
  toggleEntry,
} from "../../stores/services-page";
import { ProfileForm } from "./profile-form";
import { ServiceEntry } from "./service-entry";
import styles from "./services-page.module.css";

export interface ServicesPageProps {
  /** The active service list (interface option "services"). */
  services: readonly string[];
  /** Saves the option "services"; true once saved. */
  saveServices: (services: string[]) => Promise<boolean>;
  /** Opens the "account" page. */
  openAccount: () => void;
  setStatus: (text: string) => void;
}

export function ServicesPage({ services, saveServices, openAccount, setStatus }: ServicesPageProps) {
  const status = useRef(setStatus);
  status.current = setStatus;
  useEffect(() => mountServicesPage((text) => status.current(text)), []);

  const { profiles, apple, open, draft, switching } = servicesPage.value;
  const entry = (service: ServiceId, name: string) => ({
    service,
    name,
    active: services.includes(service),
    switching,
    open: open === service,
    onToggle: () => toggleEntry(service),
    onSwitch: (on: boolean) => void switchTo(services, saveServices, service, on),
  });

  return (
    <div class={styles.page} data-testid="services-page">
      <div class={styles.headingRow}>
        <h2 class={styles.heading}>文本翻译</h2>
        <PushButton disabled={profiles === null || draft !== null} onClick={startNewProvider}>
          <Plus size={14} aria-hidden="true" />
          新增供应商
        </PushButton>
      </div>
      <ul class={styles.list}>
        <ServiceEntry {...entry("official", "OpenAI · 官方通道")} icon={Sparkles} badge="内置">
          <p class={styles.details}>
            访客和账户的官方额度每天北京时间零点恢复。使用自己的 Key 可直接连接供应商，无需登录，也不扣官方额度。
          </p>
          <PushButton onClick={openAccount}>账户与额度</PushButton>
        </ServiceEntry>
        {apple === true && (
          <ServiceEntry {...entry("apple", DESKTOP_WORDS.onDeviceName.text)} icon={Laptop}>
            <p class={styles.details}>{DESKTOP_WORDS.onDeviceDetails.text}</p>
          </ServiceEntry>
        )}
        {apple === false && (
          <li class={styles.unavailable} data-testid="apple-note">
            {DESKTOP_WORDS.onDeviceRequirement.text}
          </li>
        )}
        {profiles?.map((profile) => (
          <ServiceEntry key={profile.id} {...entry(profile.id, profile.name)} icon={KeyRound}>
            <ProfileForm saved={profile} setStatus={setStatus} />
          </ServiceEntry>
        ))}
      </ul>
      <p class={styles.note}>文本翻译会将原文发送给每个已启用的服务，并分别显示译文。</p>
      {draft && <NewProvider key={draft.id} draft={draft} setStatus={setStatus} />}
    </div>
  );
}

/** The new-provider section, scrolled into view when it opens below the list. */
function NewProvider({ draft, setStatus }: { draft: Profile; setStatus: (text: string) => void }) {
  const section = useRef<HTMLElement>(null);
  useEffect(() => section.current?.scrollIntoView({ block: "nearest" }), []);
  return (
    <section class={styles.newProvider} ref={section} data-testid="new-provider">
      <h3 class={styles.heading}>新供应商</h3>
      <div class={styles.card}>
        <ProfileForm saved={draft} onCancel={cancelNewProvider} setStatus={setStatus} />
      </div>
    </section>
  );
}
