// SPDX-License-Identifier: MIT
// Turning whatever the program or the network hands back into a result or an
// error-code string, so callers only ever see those two.

/** The code for an answer that carries no usable error code (a broken transport, a crash page). */
export const BRIDGE_ERROR = "bridge_error";

/** WebKit rejects a reply either with the native side's string or with an Error wrapping it. */
export function rejectionCode(reason: unknown): string {
  if (typeof reason === "string" && reason !== "") return reason;
  if (reason instanceof Error && reason.message !== "") return reason.message;
  return BRIDGE_ERROR;
}

export type AnswerForm = "json" | "bytes" | "either";

/**
 * Reads an HTTP answer of the program. 200 gives the JSON value (an empty body
 * is null) or the bytes, as asked; "either" decides by the content type. 401
 * gives "unauthorized"; any other status the "error" member of its JSON body,
 * or bridge_error when there is none.
 */
export async function readAnswer(response: Response, form: AnswerForm): Promise<unknown> {
  if (response.status === 200) {
    const isJson = (response.headers.get("content-type") ?? "").startsWith("application/json");
    if (form === "bytes" || (form === "either" && !isJson)) return response.arrayBuffer();
    const text = await response.text();
    if (text === "") return null;
    try {
      return JSON.parse(text);
    } catch {
      throw BRIDGE_ERROR;
    }
  }
  if (response.status === 401) throw "unauthorized";
  throw errorMember(await response.text().catch(() => ""));
}

function errorMember(body: string): string {
  try {
    const parsed: unknown = JSON.parse(body);
    if (typeof parsed === "object" && parsed !== null && "error" in parsed) {
      const code = parsed.error;
      if (typeof code === "string" && code !== "") return code;
    }
  } catch {
    // A body that is not JSON carries no code; fall through.
  }
  return BRIDGE_ERROR;
}

/** Posts a command over HTTP and reads the answer; a request that gets no answer at all is bridge_error. */
export async function postCommand(address: string, init: RequestInit, form: AnswerForm): Promise<unknown> {
  let response: Response;
  try {
    response = await fetch(address, { ...init, method: "POST" });
  } catch {
    throw BRIDGE_ERROR;
  }
  return readAnswer(response, form);
}

/** Event payloads travel as JSON text; a payload that does not parse is handed on as the text itself. */
export function eventPayload(data: string): unknown {
  if (data === "") return null;
  try {
    return JSON.parse(data);
  } catch {
    return data;
  }
}
