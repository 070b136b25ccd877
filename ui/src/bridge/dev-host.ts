// SPDX-License-Identifier: MIT
// quilo-devserver, the development host: the same commands over loopback
// HTTP, events as server-sent events. It hands the page a per-run token in the
// address fragment; every request must carry it.

import { eventPayload, postCommand, type AnswerForm } from "./answers";
import { takeToken } from "./address";
import { EventHub } from "./event-hub";
import type { Transport, WindowKind } from "./transport";

const TOKEN_KEY = "quilo-devserver-token";

/**
 * The development host's token, or null when the page was not opened by it.
 * The token is taken out of the visible address and kept for the tab's
 * session, so that a reload still works and the token does not end up in a
 * copied link.
 */
export function devHostToken(): string | null {
  const { token, rest } = takeToken(location.hash);
  if (token === null) return sessionStorage.getItem(TOKEN_KEY);
  sessionStorage.setItem(TOKEN_KEY, token);
  history.replaceState(history.state, "", location.pathname + location.search + rest);
  return token;
}

export function devHostTransport(token: string, window: WindowKind): Transport {
  const commandHeaders = { Authorization: `Bearer ${token}`, "X-Quilo-Window": window };
  const post = (command: string, body: BodyInit, headers: Record<string, string>, form: AnswerForm) =>
    postCommand(`/invoke/${command}`, { body, headers: { ...headers, ...commandHeaders } }, form);

  // One stream per page, opened when the first event gets a listener.
  let source: EventSource | null = null;
  const hub = new EventHub((event) => {
    source ??= new EventSource(`/events?window=${window}&token=${encodeURIComponent(token)}`);
    source.addEventListener(event, (message) => hub.emit(event, eventPayload(message.data)));
  });

  const json = { "Content-Type": "application/json" };
  return {
    inside: true,
    invoke: (command, args) => post(command, JSON.stringify(args), json, "json"),
    invokeBytes: (command, args) => post(command, JSON.stringify(args), json, "bytes") as Promise<ArrayBuffer>,
    invokeRaw: (command, body, headers) => post(command, body, headers, "either"),
    listen: (event, handler) => hub.listen(event, handler),
  };
}
