// SPDX-License-Identifier: MIT
// Handing the application itself to the system's privacy settings: a native
// drag of its icon, or its place in the file manager.

import { invoke } from "../bridge";

/** Starts the native drag of the application; rejects with the program's code. */
export function startAppDrag(): Promise<void> {
  return invoke("start_app_drag");
}

/** Shows the application in the file manager; rejects with the program's code. */
export function revealApp(): Promise<void> {
  return invoke("reveal_app_in_finder");
}
