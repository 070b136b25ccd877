// SPDX-License-Identifier: MIT
// Run by quilo-probe in the main window for capture_e2e_test: says when the
// page listens, and reports how each capture the page starts ends, besides
// every event the page receives.
(() => {
  const handler = window.webkit.messageHandlers.quilo;
  const send = handler.postMessage.bind(handler);
  handler.postMessage = (message) => {
    const answer = send(message);
    if (message?.command === "start_capture") {
      answer.then(
        (result) => probe.report({ capture: result ?? null }),
        (reason) => probe.report({ capture: { error: String(reason?.message ?? reason) } }),
      );
    }
    return answer;
  };
  probe.pageListens.then(() => probe.report({ ready: true }));
})();
