// SPDX-License-Identifier: MIT
// The one way the page talks to the program. The transport is chosen once, at
// start: the application's web view, the development host, or none (a plain
// browser, where every command rejects with "not_in_app"). Every rejection is
// an error-code string.

import { windowKindFromSearch } from "./address";
import { devHostToken, devHostTransport } from "./dev-host";
import {
  ANSWER_READERS,
  type ByteCommands,
  type CommandAnswer,
  type CommandArguments,
  type CommandName,
  type NoArguments,
  type RawCommands,
} from "./commands";
import type { EventHandler, Transport, WindowKind } from "./transport";
import { applicationHandler, webkitTransport } from "./webkit";

export type { WindowKind } from "./transport";

const windowKind: WindowKind = windowKindFromSearch(location.search);

const transport: Transport = chooseTransport();

function chooseTransport(): Transport {
  const handler = applicationHandler();
  if (handler) return webkitTransport(handler);
  const token = devHostToken();
  if (token !== null) return devHostTransport(token, windowKind);
  const outside = () => Promise.reject("not_in_app");
  return { inside: false, invoke: outside, invokeBytes: outside, invokeRaw: outside, listen: () => () => {} };
}

/** A command's arguments as `invoke` takes them: left out for a command that takes none. */
type ArgumentList<K extends CommandName> =
  NoArguments extends CommandArguments<K> ? [args?: CommandArguments<K>] : [args: CommandArguments<K>];

/**
 * Calls a JSON command; resolves with its answer as its reader in the
 * command map reads it, rejects with its error code (bridge_error for an
 * answer the reader cannot use).
 */
export async function invoke<K extends CommandName>(command: K, ...[args]: ArgumentList<K>): Promise<CommandAnswer<K>> {
  const answer = await transport.invoke(command, args ?? {});
  return ANSWER_READERS[command](answer);
}

/** Calls a command that answers raw bytes. */
export function invokeBytes<K extends keyof ByteCommands>(command: K, args: ByteCommands[K]): Promise<ArrayBuffer> {
  return transport.invokeBytes(command, args);
}

/** Calls a command whose argument is a raw body; its details go in headers. Resolves once the program took it. */
export async function invokeRaw<K extends keyof RawCommands>(command: K, body: ArrayBuffer | Blob, headers: RawCommands[K]): Promise<void> {
  await transport.invokeRaw(command, body, headers);
}

/** Subscribes to an event sent to this window; call the result to unsubscribe. */
export function listen(event: string, handler: EventHandler): () => void {
  return transport.listen(event, handler);
}

/** True in the application's web view and on the development host, false in a plain browser. */
export function insideApplication(): boolean {
  return transport.inside;
}

/** Which window this page is, decided from its address. */
export function currentWindow(): WindowKind {
  return windowKind;
}

/** Moves this window with the held pointer; only the application's windows move, elsewhere it does nothing. */
export { beginWindowDrag as dragWindow } from "./webkit";

/** Call once the page's listeners are in place: events held for this window arrive then. */
export { announceListening } from "./webkit";
