// SPDX-License-Identifier: MIT
// The application's own web view: JSON commands go through the script message
// handler "quilo", whose reply settles the promise; byte bodies and byte
// answers go through the quilo:// scheme; the native side delivers events by
// calling window.__quiloEvent(name, payload).

import { postCommand, rejectionCode } from "./answers";
import { EventHub } from "./event-hub";
import type { Transport } from "./transport";

type MessageHandler = { postMessage(message: unknown): Promise<unknown> };

declare global {
  interface Window {
    webkit?: { messageHandlers?: { quilo?: MessageHandler; quiloWindow?: { postMessage(message: unknown): unknown } } };
    __quiloEvent?: (name: string, payload: unknown) => void;
  }
}

/** The handler when the page runs in the application's web view, else undefined. */
export function applicationHandler(): MessageHandler | undefined {
  return window.webkit?.messageHandlers?.quilo;
}

/**
 * Asks the application to move this window with the pointer, from the press
 * that is still held. Not a command: the window's own shell answers it, and
 * nothing comes back.
 */
export function beginWindowDrag(): void {
  window.webkit?.messageHandlers?.quiloWindow?.postMessage("drag");
}

/**
 * Tells the application that this page listens for events now. Until then
 * it holds the events it sends to this window: delivered earlier, no
 * listener would hear them.
 */
export function announceListening(): void {
  window.webkit?.messageHandlers?.quiloWindow?.postMessage("listening");
}

const INVOKE_ADDRESS = "quilo://app/invoke/";

export function webkitTransport(handler: MessageHandler): Transport {
  const hub = new EventHub();
  window.__quiloEvent = (name, payload) => hub.emit(name, payload);

  return {
    inside: true,
    invoke: async (command, args) => {
      try {
        return await handler.postMessage({ command, args });
      } catch (reason) {
        throw rejectionCode(reason);
      }
    },
    invokeBytes: (command, args) =>
      postCommand(
        INVOKE_ADDRESS + command,
        { body: JSON.stringify(args), headers: { "Content-Type": "application/json" } },
        "bytes",
      ) as Promise<ArrayBuffer>,
    invokeRaw: (command, body, headers) => postCommand(INVOKE_ADDRESS + command, { body, headers }, "either"),
    listen: (event, handler) => hub.listen(event, handler),
  };
}
