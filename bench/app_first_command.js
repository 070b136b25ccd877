// SPDX-License-Identifier: MIT
// Run by quilo-probe at document start (see app_bench.mjs): reports when the
// page's own first command is answered, in milliseconds since the epoch.
(() => {
  const report = (value) => window.webkit.messageHandlers.quiloProbe.postMessage(JSON.stringify(value));
  const handler = window.webkit.messageHandlers.quilo;
  const post = handler.postMessage.bind(handler);
  let first = true;
  handler.postMessage = (message) => {
    const answer = post(message);
    if (first) {
      first = false;
      const done = () => report({ first_command: message.command, answered_at: performance.timeOrigin + performance.now() });
      answer.then(done, done);
    }
    return answer;
  };
})();
