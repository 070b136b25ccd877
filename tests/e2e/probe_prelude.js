// SPDX-License-Identifier: MIT
// Put by quilo-probe in front of every probe script: `probe.report` writes
// one observation line, `probe.call` calls a command through the real bridge
// (the handler as the page found it), and every event the page receives is
// reported before the page's own entry sees it.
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
  return { report, call };
})();
