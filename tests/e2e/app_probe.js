// SPDX-License-Identifier: MIT
// Run by quilo-probe in every window at document start, after its prelude
// (probe_prelude.js). It watches what the page receives and calls commands through the real bridge, reporting each
// observation as one JSON line for app_e2e_test.
(() => {
  const { report, call } = probe;
  const post = async (address, init) => {
    const response = await fetch(address, init);
    const body = await response.text();
    return { status: response.status, type: response.headers.get("content-type"), body: body.length < 1000 ? body : `${body.length} characters` };
  };
  const scheme = () => (dark.matches ? "dark" : "light");

  // Two animation frames after a change the page has been painted with it.
  const afterPaint = (then) => requestAnimationFrame(() => requestAnimationFrame(then));
  const dark = matchMedia("(prefers-color-scheme: dark)");
  dark.addEventListener("change", () => {
    report({ scheme: scheme() });
    afterPaint(() => report({ painted: scheme() }));
  });

  const inMain = async () => {
    report({ command: "get_preferences", ...(await call("get_preferences", {})) });
    report({ command: "permissions", ...(await call("permissions", {})) });
    // The official service as built: the gateway the program started for itself.
    report({ command: "get_quota", ...(await call("get_quota", {})) });
    report({ posted: "get_preferences", ...(await post("quilo://app/invoke/get_preferences", { method: "POST", body: "{}" })) });
    // An async command: answered from a worker thread, through the main thread.
    report({ command: "logout", ...(await call("logout", {})) });
    report({ posted: "logout", ...(await post("quilo://app/invoke/logout", { method: "POST", body: "{}" })) });
    report({ command: "no_such_command", ...(await call("no_such_command", {})) });
    report({ command: "set_ui_option", ...(await call("set_ui_option", { name: 7, value: "dark" })) });
    report({ fetched: "assets/index.js", ...(await post("quilo://app/assets/index.js")) });
    report({ open: "preferences", tab: "general" });
  };
  const inPreferences = async () => {
    report({ command: "settings_changed", ...(await call("settings_changed", {})) });
    report({ command: "set_ui_option", ...(await call("set_ui_option", { name: "appearance", value: "light" })) });
  };

  probe.pageListens.then(() => {
    const preferences = new URLSearchParams(location.search).has("preferences");
    report({ loaded: location.href, scheme: scheme(), rendered: document.getElementById("app")?.childElementCount > 0 });
    (preferences ? inPreferences : inMain)();
  });
})();
