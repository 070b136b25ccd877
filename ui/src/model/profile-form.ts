// SPDX-License-Identifier: MIT
// The personal provider form as data: what each edit does to the other
// fields, what saving sends, and when testing or removing the key must wait
// for a save. The program keys the stored API key by profile and endpoint,
// so an unsaved connection would test (or delete) something else than what
// the user sees.

import { TEMPLATES } from "./provider-templates";
import type { Profile } from "./services";

/** How the endpoint is meant: the full chat-completions address, or the provider's base address. */
export type AddressFormat = "full" | "base";

export type ProfileForm = Readonly<{
  profile: Profile;
  /** The chosen template's id; "" is "自定义". */
  template: string;
  format: AddressFormat;
  /** The API key being typed; never filled from the program. */
  key: string;
}>;

/** The profile the add button starts from; the page draws the UUID. */
export function draftProfile(uuid: string): Profile {
  return { id: `personal:${uuid}`, name: "", endpoint: "", protocol: "openai-chat-completions", model: "" };
}

/** A form showing `profile` as stored. */
export function formOf(profile: Profile): ProfileForm {
  return { profile, template: "", format: "full", key: "" };
}

/** A template fills in the connection; the model and key belong to the user's account there, so they start empty. */
export function chooseTemplate(form: ProfileForm, templateId: string): ProfileForm {
  const template = TEMPLATES.find((known) => known.id === templateId);
  if (!template) return { ...form, template: "" };
  return {
    profile: { ...form.profile, name: template.name, protocol: template.protocol, endpoint: template.endpoint, model: "" },
    template: template.id,
    format: template.base ? "base" : "full",
    key: "",
  };
}

export function chooseProtocol(form: ProfileForm, protocol: string): ProfileForm {
  return { ...form, profile: { ...form.profile, protocol }, template: "", format: "full" };
}

export function editEndpoint(form: ProfileForm, endpoint: string): ProfileForm {
  return { ...form, profile: { ...form.profile, endpoint }, template: "" };
}

/** Only chat-completions providers differ in how their address is given. */
export function offersAddressFormat(form: ProfileForm): boolean {
  return form.profile.protocol === "openai-chat-completions";
}

/** Gemini and base addresses name the API's root, not one operation. */
export function endpointLabel(form: ProfileForm): string {
  const base = form.profile.protocol === "gemini-generate-content" || (offersAddressFormat(form) && form.format === "base");
  return base ? "API 基础地址" : "接口地址";
}

export type SaveArguments = Readonly<{ profile: Profile; baseUrl: boolean; key?: string }>;

/** The `save_personal_profile` arguments; an empty key keeps the one already stored. */
export function saveArguments(form: ProfileForm): SaveArguments {
  const key = form.key.trim();
  const baseUrl = offersAddressFormat(form) && form.format === "base";
  return key === "" ? { profile: form.profile, baseUrl } : { profile: form.profile, baseUrl, key };
}

export const SAVE_FIRST = "请先保存连接配置。";

/**
 * Why a test or key removal must wait (SAVE_FIRST), or null when it may run
 * on the saved profile. A new name does not change the connection; a typed
 * key would not be the one tested.
 */
export function refusal(action: "test" | "remove", form: ProfileForm, saved: Profile): string | null {
  const edited = form.profile;
  const connectionEdited =
    edited.endpoint !== saved.endpoint || edited.protocol !== saved.protocol || edited.model !== saved.model;
  if (connectionEdited || (action === "test" && form.key.trim() !== "")) return SAVE_FIRST;
  return null;
}
