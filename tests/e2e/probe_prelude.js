// SPDX-License-Identifier: MIT
// Put by quilo-probe in front of every probe script: `probe.report` writes
// one observation line, `probe.call` calls a command through the real bridge
// (the handler as the page found it), `probe.pageListens` settles once the
// page has drawn its view and listens (it loads its view after the window's
// load event), and every event the page receives is reported before the
// page's own entry sees it.
const probe = (() => {
  const report = (value) => window.webkit.messageHandlers.quiloProbe.postMessage(JSON.stringify(value));
  const handler = window.webkit.messageHandlers.quilo;
  const send = handler.postMessage.bind(handler);
  const call = (command, args) =>
    send({ command, args }).then(
      (result) => ({ result }),
      (reason) => ({ error: String(reason?.message ?? reason) }),
    );

  // Whatever the page installs as its event entry, events pass us first.
  let pageEntry;
  Object.defineProperty(window, "__quiloEvent", {
    configurable: true,
    get: () => (name, payload) => {
      report({ event: name, payload });
      pageEntry?.(name, payload);
    },
    set: (entry) => {
      pageEntry = entry;
    },
  });
  // The page says so through the window's own handler once its view is drawn.
  const windowHandler = window.webkit.messageHandlers.quiloWindow;
  const postToWindow = windowHandler.postMessage.bind(windowHandler);
  let listening;
  const pageListens = new Promise((resolve) => (listening = resolve));
  windowHandler.postMessage = (message) => {
    const answer = postToWindow(message);
    if (message === "listening") listening();
    return answer;
  };

  return { report, call, pageListens };
})();
