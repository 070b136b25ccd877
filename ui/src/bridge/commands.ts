// SPDX-License-Identifier: MIT
// Every command the page calls, by the name the program's dispatcher knows
// it: the arguments it takes (under the keys the dispatcher decodes) and what
// its answer reads as once its reader in model/ has checked it. A reader
// turns a malformed answer into its fallback or rejects with bridge_error;
// no caller sees the raw answer.

import type { AccountQuota, Account, CodeChallenge } from "../model/account";
import { parseAccount, parseCodeChallenge, parseQuota } from "../model/account";
import { parseExtractedText, parseQrCodes, type ExtractedText, type QrCode } from "../model/capture-actions";
import { parseCaptureResult, type CaptureResult, type ExportAction } from "../model/capture-control";
import { isTrue, noAnswer, numberOrZero, requiredText, textOrEmpty, textOrNull } from "../model/command-answers";
import { parseDictionaryEntry, type DictionaryEntry } from "../model/dictionary";
import { parseLibraryEntries, type LibraryEntry } from "../model/library";
import { parsePermissions, type Permissions } from "../model/permissions";
import { parsePreferences, type Preferences } from "../model/preferences";
import type { SaveArguments } from "../model/profile-form";
import { parseProfile, parseProfiles, parseUiOptions, type Channel, type Profile, type UiOptions } from "../model/services";
import { installOutcome, parseReleaseInfo, readNotice, type ReleaseInfo, type UpdateNotice } from "../model/updates";

export type NoArguments = Record<never, never>;
type ImageArguments = { imageId: string };
type TranslateArguments = { id: string; text: string; source: string; target: string; channel: Channel };
type Pairs = readonly (readonly [string, string])[];

/** The JSON commands: their arguments and their answers as read. */
export type Commands = {
  // translation
  translate: { args: TranslateArguments; answer: void };
  translate_overlay: { args: TranslateArguments; answer: string };
  cancel: { args: { id: string }; answer: void };
  detect_language: { args: { text: string }; answer: string | null };
  lookup_word: { args: { word: string }; answer: DictionaryEntry | null };
  speak: { args: { text: string; language: string }; answer: void };
  stop_speech: { args: NoArguments; answer: void };
  copy_text: { args: { text: string }; answer: void };
  // account
  get_account: { args: NoArguments; answer: Account | null };
  get_quota: { args: NoArguments; answer: AccountQuota | null };
  request_code: { args: { email: string }; answer: CodeChallenge };
  verify_code: { args: { challengeId: string; code: string }; answer: void };
  logout: { args: NoArguments; answer: void };
  submit_feedback: { args: { message: string }; answer: void };
  // personal providers
  list_personal_profiles: { args: NoArguments; answer: Profile[] };
  save_personal_profile: { args: SaveArguments; answer: Profile };
  test_personal_profile: { args: { profileId: string }; answer: void };
  delete_personal_key: { args: { profileId: string }; answer: void };
  apple_available: { args: NoArguments; answer: boolean };
  // capture
  start_capture: { args: NoArguments; answer: CaptureResult | null };
  extract_text: { args: ImageArguments; answer: ExtractedText };
  read_capture_qr: { args: ImageArguments; answer: QrCode[] };
  open_capture_qr_link: { args: { address: string }; answer: void };
  editor_result_layout: { args: ImageArguments & { show: boolean }; answer: number };
  export_image: { args: ImageArguments & { action: ExportAction }; answer: void };
  discard_image: { args: ImageArguments; answer: void };
  resume_editor: { args: ImageArguments; answer: void };
  close_editor: { args: NoArguments; answer: void };
  capture_save_location: { args: NoArguments; answer: string };
  update_capture_save_location: { args: NoArguments; answer: string };
  // shortcuts
  bind_shortcut: { args: { value: string }; answer: void };
  set_capture_shortcut: { args: { value: string }; answer: void };
  set_clipboard_shortcut: { args: { value: string }; answer: void };
  set_shortcut_recording: { args: { active: boolean }; answer: void };
  // settings and library
  get_preferences: { args: NoArguments; answer: Preferences };
  save_preferences: { args: Preferences; answer: void };
  settings_changed: { args: NoArguments; answer: void };
  ui_options: { args: NoArguments; answer: UiOptions };
  set_ui_option: { args: { name: string; value: unknown; expectedOwner?: string }; answer: void };
  library: {
    args: { action: string; source?: string; result?: string; selected?: Pairs; expectedOwner?: string };
    /** Entries of both kinds for "list"; nothing for the changes. */
    answer: LibraryEntry[];
  };
  favorite_state: {
    args: { source: string; result: string; saved?: boolean; expectedOwner?: string | null };
    answer: boolean;
  };
  // windows and permissions
  open_preferences: { args: { tab: string }; answer: void };
  drag_panel: { args: NoArguments; answer: void };
  size_panel: { args: { height: number }; answer: void };
  panel_pin: { args: { pinned: boolean }; answer: void };
  permissions: { args: NoArguments; answer: Partial<Permissions> };
  privacy_settings: { args: { screen: boolean }; answer: void };
  // release
  check_update: { args: NoArguments; answer: UpdateNotice | null };
  release_info: { args: NoArguments; answer: ReleaseInfo | null };
  open_project_site: { args: NoArguments; answer: void };
  install_update: { args: NoArguments; answer: Readonly<{ status: string; dropNotice: boolean }> };
};

export type CommandName = keyof Commands;
export type CommandArguments<K extends CommandName> = Commands[K]["args"];
export type CommandAnswer<K extends CommandName> = Commands[K]["answer"];

/** How each command's answer is read. */
export const ANSWER_READERS: { readonly [K in CommandName]: (answer: unknown) => CommandAnswer<K> } = {
  translate: noAnswer,
  translate_overlay: textOrEmpty,
  cancel: noAnswer,
  detect_language: textOrNull,
  lookup_word: parseDictionaryEntry,
  speak: noAnswer,
  stop_speech: noAnswer,
  copy_text: noAnswer,
  get_account: parseAccount,
  get_quota: parseQuota,
  request_code: parseCodeChallenge,
  verify_code: noAnswer,
  logout: noAnswer,
  submit_feedback: noAnswer,
  list_personal_profiles: parseProfiles,
  save_personal_profile: parseProfile,
  test_personal_profile: noAnswer,
  delete_personal_key: noAnswer,
  apple_available: isTrue,
  start_capture: parseCaptureResult,
  extract_text: parseExtractedText,
  read_capture_qr: parseQrCodes,
  open_capture_qr_link: noAnswer,
  editor_result_layout: numberOrZero,
  export_image: noAnswer,
  discard_image: noAnswer,
  resume_editor: noAnswer,
  close_editor: noAnswer,
  capture_save_location: requiredText,
  update_capture_save_location: requiredText,
  bind_shortcut: noAnswer,
  set_capture_shortcut: noAnswer,
  set_clipboard_shortcut: noAnswer,
  set_shortcut_recording: noAnswer,
  get_preferences: parsePreferences,
  save_preferences: noAnswer,
  settings_changed: noAnswer,
  ui_options: parseUiOptions,
  set_ui_option: noAnswer,
  library: parseLibraryEntries,
  favorite_state: isTrue,
  open_preferences: noAnswer,
  drag_panel: noAnswer,
  size_panel: noAnswer,
  panel_pin: noAnswer,
  permissions: parsePermissions,
  privacy_settings: noAnswer,
  check_update: readNotice,
  release_info: parseReleaseInfo,
  open_project_site: noAnswer,
  install_update: installOutcome,
};

/** The commands that answer raw bytes, and their arguments. */
export type ByteCommands = {
  editor_image: ImageArguments;
};

/** The commands whose argument is a raw body, and the headers that carry their details. */
export type RawCommands = {
  editor_output: { "x-image-id": string; "x-action": string };
};
