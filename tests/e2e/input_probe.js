// SPDX-License-Identifier: MIT
// Run by quilo-probe in the main window for input_e2e_test and the input
// benchmark: reports every event the page receives, then calls the input
// commands through the real bridge, one JSON line per observation.
(() => {
  const { report, call } = probe;

  probe.pageListens.then(async () => {
    if (new URLSearchParams(location.search).has("preferences")) {
      // A shortcut field took focus: the window's keys go to the recorder.
      report({ recording: true, ...(await call("set_shortcut_recording", { active: true })) });
      return;
    }
    const steps = [
      ["bind_shortcut", { value: "Alt+Shift+KeyT" }],
      // The test holds Ctrl+Alt+K itself, as another program would.
      ["set_clipboard_shortcut", { value: "Ctrl+Alt+K" }],
      ["permissions", {}],
      ["copy_diagnostics", {}],
      ["copy_text", { text: "复制的文字" }],
      ["copy_text", { text: "" }],
      ["open_preferences", { tab: "general" }],
    ];
    for (const [command, args] of steps) report({ step: command, args, ...(await call(command, args)) });
    report({ ready: true });
  });
})();
