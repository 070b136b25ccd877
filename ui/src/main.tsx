// SPDX-License-Identifier: MIT
// One page, two windows: the address decides which root is drawn.

import { render } from "preact";
import { currentWindow } from "./bridge";
import { PanelView } from "./views/panel";
import { PreferencesView } from "./views/preferences";
import "./theme.css";

const Root = currentWindow() === "preferences" ? PreferencesView : PanelView;
render(<Root />, document.getElementById("app")!);
