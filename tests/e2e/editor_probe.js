// SPDX-License-Identifier: MIT
// Run by quilo-probe for editor_e2e_test: where the page shows what the test
// clicks and drags on (found by accessible name), as client rectangles in
// the window's pixels, and whether the capture editor is up with its
// picture drawn.
(() => {
  const { report } = probe;
  const box = (element) => {
    const r = element.getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  };
  const named = (name) => document.querySelector(`[aria-label="${name}"]`);

  probe.pageListens.then(() => {
    report({ ready: true, captureButton: box(named("区域截图")), scale: window.devicePixelRatio });
    let drawn = false;
    new MutationObserver(() => {
      const canvas = document.querySelector("[data-testid=editor-canvas]");
      // The canvas is given the picture's size as the picture is drawn on it.
      const now = canvas !== null && canvas.hasAttribute("width");
      if (now === drawn) return;
      drawn = now;
      report({
        editor: now ? { canvas: box(canvas), picture: { width: canvas.width, height: canvas.height } } : null,
        finishButton: now ? box(named("完成并复制图片")) : null,
      });
    }).observe(document.body, { subtree: true, childList: true, attributes: true });
  });
})();
