// SPDX-License-Identifier: MIT
// One page, two windows: the address decides which root is drawn, and only
// that root's code and styles are loaded, so the panel carries nothing of
// the preferences window.

import { render } from "preact";
import { announceListening, currentWindow } from "./bridge";
import "./theme.css";

const root =
  currentWindow() === "preferences"
    ? import("./views/preferences").then((view) => view.PreferencesView)
    : import("./views/panel").then((view) => view.PanelView);

root.then((Root) => {
  // Rendering is synchronous and mounting subscribes, so the page listens once it returns.
  render(<Root />, document.getElementById("app")!);
  announceListening();
});
