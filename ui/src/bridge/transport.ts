// SPDX-License-Identifier: MIT
// What every way of reaching the program offers. Each operation settles with
// the program's answer or rejects with an error-code string, never an Error.

export type WindowKind = "main" | "preferences";

export type EventHandler = (payload: unknown) => void;

export interface Transport {
  /** False only in a plain browser, where no program answers. */
  readonly inside: boolean;
  /** A JSON command: resolves with its decoded JSON result. */
  invoke(command: string, args: object): Promise<unknown>;
  /** A command that answers raw bytes (an image, say). */
  invokeBytes(command: string, args: object): Promise<ArrayBuffer>;
  /** A command whose argument is the body itself; its details travel as headers. */
  invokeRaw(command: string, body: ArrayBuffer | Blob, headers: Record<string, string>): Promise<unknown>;
  /** Calls handler for each event of that name sent to this window; returns the unsubscribe. */
  listen(event: string, handler: EventHandler): () => void;
}
