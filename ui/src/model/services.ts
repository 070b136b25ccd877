// SPDX-License-Identifier: MIT
// The translation services a request can run on, as the interface options name
// them, and the channel object each one is passed to the program as.

import { BRIDGE_ERROR } from "../bridge/answers";
import { isRecord } from "./command-answers";
import { DESKTOP_WORDS } from "./desktop-words";

/** "official", "apple", or a personal provider profile's id ("personal:" and a UUID). */
export type ServiceId = string;

export type Channel =
  | Readonly<{ kind: "official" }>
  | Readonly<{ kind: "apple" }>
  | Readonly<{ kind: "personal"; profileId: string }>;

/** A personal provider profile, as listed by the program; the panel only needs its name. */
export type Profile = Readonly<{ id: string; name: string; endpoint: string; protocol: string; model: string }>;

function isProfile(value: unknown): value is Profile {
  return isRecord(value) && (["id", "name", "endpoint", "protocol", "model"] as const).every((key) => typeof value[key] === "string");
}

/** The profiles of a `list_personal_profiles` answer; anything malformed is left out. */
export function parseProfiles(answer: unknown): Profile[] {
  return Array.isArray(answer) ? answer.filter(isProfile) : [];
}

/** The profile `save_personal_profile` stored; anything else throws the bridge's code. */
export function parseProfile(answer: unknown): Profile {
  if (!isProfile(answer)) throw BRIDGE_ERROR;
  return answer;
}

/** The answer of `ui_options`; every member may be missing from an older or damaged store. */
export type UiOptions = Readonly<{
  appearance?: unknown;
  owner?: unknown;
  remember?: unknown;
  service?: unknown;
  services?: unknown;
}>;

/** Reads a `ui_options` answer, whose members views check one by one; anything but an object throws the bridge's code. */
export function parseUiOptions(answer: unknown): UiOptions {
  if (!isRecord(answer)) throw BRIDGE_ERROR;
  return answer;
}

/** What views assume until the program's options have been read. */
export const FALLBACK_OPTIONS: UiOptions = { services: ["official"], appearance: "system", remember: false };

/**
 * The active services, in the options' order: the "services" list, else the
 * older single "service", else the official service alone.
 */
export function activeServices(options: UiOptions): readonly ServiceId[] {
  if (Array.isArray(options.services)) {
    return options.services.filter((service): service is string => typeof service === "string");
  }
  if (typeof options.service === "string") return [options.service];
  return ["official"];
}

export function channelFor(service: ServiceId): Channel {
  if (service === "official" || service === "apple") return { kind: service };
  return { kind: "personal", profileId: service };
}

export function isPersonal(service: ServiceId): boolean {
  return channelFor(service).kind === "personal";
}

/** What a service is called on its result card. */
export function serviceName(service: ServiceId, profiles: readonly Profile[]): string {
  if (service === "official") return "Quilo 官方翻译";
  if (service === "apple") return DESKTOP_WORDS.onDeviceName.text;
  return profiles.find((profile) => profile.id === service)?.name ?? "个人 API";
}

/** The note behind a result card's "服务详情". */
export function serviceNote(service: ServiceId): string {
  switch (channelFor(service).kind) {
    case "official":
      return "使用官方通道的每日次数，按北京时间恢复。";
    case "apple":
      return DESKTOP_WORDS.onDeviceNote.text;
    case "personal":
      return DESKTOP_WORDS.personalNote.text;
  }
}

/**
 * The active list after a service's switch: switched on, it joins at the end
 * (the panel shows its card last); switched off, it leaves.
 */
export function switchService(services: readonly ServiceId[], service: ServiceId, on: boolean): ServiceId[] {
  const others = services.filter((active) => active !== service);
  return on ? [...others, service] : others;
}
