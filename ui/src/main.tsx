// SPDX-License-Identifier: MIT
// One page, two windows: the address decides which root is drawn.

import { render } from "preact";
import { currentWindow } from "./bridge";
import { PanelView } from "./views/panel";
import { PreferencesRoot } from "./views/preferences-root";
import "./theme.css";

const Root = currentWindow() === "preferences" ? PreferencesRoot : PanelView;
render(<Root />, document.getElementById("app")!);
