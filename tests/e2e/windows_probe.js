// SPDX-License-Identifier: MIT
// Run by quilo-probe in every window for windows_e2e_test: reports every
// event the page receives and, in the panel, calls the window commands
// through the real bridge, one JSON line per observation.
(() => {
  const { report, call } = probe;
  // The page sizes the panel to its content whenever it lays out; here the
  // test alone decides the height, so the page's own size calls stop here
  // (the probe's own calls went to the handler as it was).
  const bridge = window.webkit.messageHandlers.quilo;
  const send = bridge.postMessage.bind(bridge);
  // A drag has begun once its command is answered: the test moves the pointer after that.
  bridge.postMessage = (message) => {
    if (message?.command === "size_panel") return Promise.resolve(null);
    if (message?.command !== "drag_panel") return send(message);
    return send(message).then((answer) => {
      report({ answered: "drag_panel" });
      return answer;
    });
  };

  // The preferences window moves through a handler of its own, which answers nothing.
  const mover = window.webkit.messageHandlers.quiloWindow;
  const move = mover.postMessage.bind(mover);
  mover.postMessage = (message) => {
    move(message);
    if (message === "drag") report({ posted: "window_drag" });
  };

  probe.pageListens.then(async () => {
    report({ loaded: location.search });
    if (new URLSearchParams(location.search).has("preferences")) {
      // The page the preferences window shows, and each one it moves to.
      const root = document.querySelector("[data-testid=preferences-root]");
      report({ page: root?.dataset.page });
      new MutationObserver(() => report({ page: root.dataset.page })).observe(root, { attributeFilter: ["data-page"] });
      return;
    }
    const steps = [
      ["permissions", {}],
      ["release_info", {}],
      ["check_update", {}],
      ["size_panel", { height: 10000 }],
      ["size_panel", { height: 300 }],
      // Under half a point: the panel stays 300 high.
      ["size_panel", { height: 300.3 }],
      ["panel_pin", { pinned: "yes" }],
      ["open_preferences", { tab: "library" }],
      ["open_preferences", { tab: "xyz" }],
      ["start_app_drag", {}],
    ];
    for (const [command, args] of steps) report({ step: command, args, ...(await call(command, args)) });
    report({ ready: true });
  });
})();
