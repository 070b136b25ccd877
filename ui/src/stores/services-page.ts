// SPDX-License-Identifier: MIT
// The services page's store: the personal profiles and whether system
// translation can be offered, which entry is open, the new-provider draft,
// and the commands behind the profile form. The active service list itself
// belongs to the preferences view, which hands it in with its save.

import { signal } from "@preact/signals";
import { invoke } from "../bridge";
import { DESKTOP_WORDS } from "../model/desktop-words";
import { errorMessage } from "../model/error-messages";
import { draftProfile, refusal, saveArguments, type ProfileForm } from "../model/profile-form";
import { switchService, type Profile, type ServiceId } from "../model/services";

export type ServicesPageState = Readonly<{
  /** The personal profiles in the program's order; null until listed. */
  profiles: readonly Profile[] | null;
  /** Null until `apple_available` answered. */
  apple: boolean | null;
  /** The entry whose details are open: a service id, or null. */
  open: ServiceId | null;
  /** The profile the new-provider form is filling in, when that form is open. */
  draft: Profile | null;
  /** A switch's change is being saved. */
  switching: boolean;
}>;

const INITIAL: ServicesPageState = { profiles: null, apple: null, open: null, draft: null, switching: false };

export const servicesPage = signal<ServicesPageState>(INITIAL);

/** Raised by every list read and every stored profile: an older list is out of date. */
let latestRead = 0;

function update(change: Partial<ServicesPageState>): void {
  servicesPage.value = { ...servicesPage.value, ...change };
}

/**
 * Starts the page: lists the profiles and asks about system translation, now
 * and whenever the window gains focus (another window may have changed them).
 * A failed list is told through `setStatus`. Returns the teardown.
 */
export function mountServicesPage(setStatus: (text: string) => void): () => void {
  servicesPage.value = INITIAL;
  let mounted = true;
  const read = () => {
    const mine = ++latestRead;
    const current = () => mounted && mine === latestRead;
    invoke("list_personal_profiles").then(
      (profiles) => current() && update({ profiles }),
      // A refresh that fails keeps the list shown and says nothing; only a page without one tells why.
      (code) => current() && servicesPage.value.profiles === null && setStatus(errorMessage(String(code), "无法读取供应商，请重试。")),
    );
    invoke("apple_available").then(
      (available) => mounted && update({ apple: available }),
      // Unable to tell is unable to offer.
      () => mounted && update({ apple: false }),
    );
  };
  read();
  window.addEventListener("focus", read);
  return () => {
    mounted = false;
    window.removeEventListener("focus", read);
  };
}

/** Opens an entry's details, closing any other; toggles it when it is the open one. */
export function toggleEntry(service: ServiceId): void {
  update({ open: servicesPage.value.open === service ? null : service });
}

export function startNewProvider(): void {
  update({ draft: draftProfile(crypto.randomUUID()) });
}

export function cancelNewProvider(): void {
  update({ draft: null });
}

/** Saves the active list with `service` switched; the switches wait until the save settled. */
export async function switchTo(
  services: readonly ServiceId[],
  save: (services: ServiceId[]) => Promise<boolean>,
  service: ServiceId,
  on: boolean,
): Promise<void> {
  update({ switching: true });
  try {
    await save(switchService(services, service, on));
  } finally {
    update({ switching: false });
  }
}

/** How a form action ended: the profile as the program stored it, or the message to show. */
export type FormOutcome = Readonly<{ saved?: Profile; message: string }>;

const failed = (code: unknown): FormOutcome => ({ message: errorMessage(String(code), "操作失败，请重试。") });

/** Saves the form; the stored profile joins (or replaces its entry in) the list, and a new one opens. */
export async function saveProfile(form: ProfileForm): Promise<FormOutcome> {
  let saved: Profile;
  try {
    saved = await invoke("save_personal_profile", saveArguments(form));
  } catch (code) {
    return failed(code);
  }
  // A list read still on its way may not hold this profile yet.
  latestRead++;
  const profiles = servicesPage.value.profiles ?? [];
  const known = profiles.some((profile) => profile.id === saved.id);
  if (known) {
    update({ profiles: profiles.map((profile) => (profile.id === saved.id ? saved : profile)) });
  } else {
    update({ profiles: [...profiles, saved], draft: null, open: saved.id });
  }
  return { saved, message: "" };
}

/** Tests the saved connection, or says why it must be saved first. */
export async function testProfile(form: ProfileForm, saved: Profile): Promise<FormOutcome> {
  const refused = refusal("test", form, saved);
  if (refused !== null) return { message: refused };
  return invoke("test_personal_profile", { profileId: saved.id }).then(() => ({ message: "连接成功" }), failed);
}

/** Removes the key stored for the saved connection, or says why it must be saved first. */
export async function removeKey(form: ProfileForm, saved: Profile): Promise<FormOutcome> {
  const refused = refusal("remove", form, saved);
  if (refused !== null) return { message: refused };
  return invoke("delete_personal_key", { profileId: saved.id }).then(() => ({ message: DESKTOP_WORDS.keyRemoved.text }), failed);
}
