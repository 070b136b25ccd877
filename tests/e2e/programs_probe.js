// SPDX-License-Identifier: MIT
// Run by quilo-probe in the main window for selection_e2e_test: the
// permission guide's switch as the page would use it (the state, the
// button, the state again), then the selection shortcut bound; every event
// the page receives is reported.
(() => {
  const { report, call } = probe;

  window.addEventListener("load", async () => {
    const steps = [
      ["permissions", {}],
      ["privacy_settings", { screen: false }],
      ["permissions", {}],
      ["bind_shortcut", { value: "Alt+Shift+KeyT" }],
    ];
    for (const [command, args] of steps) report({ step: command, args, ...(await call(command, args)) });
    report({ ready: true });
  });
})();
