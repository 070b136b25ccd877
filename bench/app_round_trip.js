// SPDX-License-Identifier: MIT
// Run by quilo-probe in the main window (see app_bench.mjs): the page itself
// times 1,000 calls of get_preferences through the script message handler,
// and as many POSTs of it on the quilo:// scheme.
//
// WebKit's page clock (performance.now) moves in whole milliseconds, coarser
// than one round trip. So each call starts on an edge of the clock (right
// after it moved) and, once answered, a busy loop counts up to the next edge;
// the loop's measured speed turns that count into the part of a millisecond
// that was left, and the call's time is the whole ticks minus that part.
(() => {
  const report = (value) => window.webkit.messageHandlers.quiloProbe.postMessage(JSON.stringify(value));
  const handler = window.webkit.messageHandlers.quilo;
  const calls = 1000;

  const nextEdge = () => {
    const now = performance.now();
    let spins = 0;
    let edge;
    while ((edge = performance.now()) === now) spins++;
    return { edge, spins };
  };
  // Spins of the loop in one whole millisecond, the median of many.
  const spinsPerMillisecond = () => {
    const counts = [];
    nextEdge();
    for (let i = 0; i < 200; i++) counts.push(nextEdge().spins);
    counts.sort((a, b) => a - b);
    return counts[counts.length >> 1];
  };

  const time = async (call) => {
    for (let i = 0; i < 50; i++) await call(); // warm up
    const rate = spinsPerMillisecond();
    const times = [];
    let total = 0;
    for (let i = 0; i < calls; i++) {
      const start = nextEdge().edge;
      await call();
      const { edge, spins } = nextEdge();
      times.push(edge - start - Math.min(spins / rate, 1));
    }
    times.sort((a, b) => a - b);
    for (const t of times) total += t;
    const at = (q) => +times[Math.min(calls - 1, Math.floor(q * calls))].toFixed(3);
    return { calls, median_ms: at(0.5), p99_ms: at(0.99), mean_ms: +(total / calls).toFixed(3), spins_per_ms: rate };
  };

  window.addEventListener("load", async () => {
    const handled = await time(() => handler.postMessage({ command: "get_preferences", args: {} }));
    const posted = await time(async () => {
      const response = await fetch("quilo://app/invoke/get_preferences", { method: "POST", body: "{}" });
      return response.json();
    });
    report({ round_trip: { message_handler: handled, scheme: posted } });
  });
})();
