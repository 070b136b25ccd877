// SPDX-License-Identifier: MIT
// One page, two windows: the address decides which root is drawn.

import { render } from "preact";
import { announceListening, currentWindow } from "./bridge";
import { PanelView } from "./views/panel";
import { PreferencesView } from "./views/preferences";
import "./theme.css";

const Root = currentWindow() === "preferences" ? PreferencesView : PanelView;
// Rendering is synchronous and mounting subscribes, so the page listens once it returns.
render(<Root />, document.getElementById("app")!);
announceListening();
