// SPDX-License-Identifier: MIT
// The desktop permissions and shortcut bindings the program reports, as the
// preferences window and the panel's guides read them.

export type Permissions = Readonly<{
  accessibility: boolean;
  screen: boolean;
  /** Runs through XWayland in a Wayland session: keys and screen reads are limited to X11 programs. */
  xwayland: boolean;
  captureShortcut: boolean;
  captureBinding: string;
  clipboardShortcut: boolean;
  clipboardBinding: string;
}>;

export const FALLBACK_PERMISSIONS: Permissions = {
  accessibility: false,
  screen: false,
  xwayland: false,
  captureShortcut: true,
  captureBinding: "Alt+Shift+S",
  clipboardShortcut: false,
  clipboardBinding: "Alt+Shift+V",
};

/** The members of a `permissions` answer that have their proper type; none for anything but an object. */
export function parsePermissions(answer: unknown): Partial<Permissions> {
  if (typeof answer !== "object" || answer === null) return {};
  const given = answer as Record<string, unknown>;
  const read: Record<string, unknown> = {};
  for (const [key, fallback] of Object.entries(FALLBACK_PERMISSIONS)) {
    if (typeof given[key] === typeof fallback) read[key] = given[key];
  }
  return read as Partial<Permissions>;
}
