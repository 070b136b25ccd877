// SPDX-License-Identifier: MIT
// Run by quilo-probe (see app_bench.mjs), after the driver's line
// "const OPEN_PREFERENCES = true;" or "= false;": reports each window's load
// and, when asked, opens the preferences window from the main one.
(() => {
  const report = (value) => window.webkit.messageHandlers.quiloProbe.postMessage(JSON.stringify(value));
  window.addEventListener("load", () => {
    const preferences = new URLSearchParams(location.search).has("preferences");
    report({ loaded: preferences ? "preferences" : "main" });
    if (!preferences && OPEN_PREFERENCES) report({ open: "preferences", tab: "general" });
  });
})();
