// SPDX-License-Identifier: MIT
// One page, two windows: the address decides which root is drawn.

import { render } from "preact";
import { currentWindow } from "./bridge";
import { PanelRoot } from "./views/panel-root";
import { PreferencesRoot } from "./views/preferences-root";
import "./theme.css";

const Root = currentWindow() === "preferences" ? PreferencesRoot : PanelRoot;
render(<Root />, document.getElementById("app")!);
