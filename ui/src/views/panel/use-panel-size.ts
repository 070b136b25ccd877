// SPDX-License-Identifier: MIT
// Keeps the panel window as tall as the page's content (and any list hanging
// below it), through the height reporter's animation.

import { signal } from "@preact/signals";
import { useEffect } from "preact/hooks";
import { disclosureMoving, prefersReducedMotion } from "../../components/motion";
import { PanelHeightReporter } from "../../model/panel-height";
import { sizePanel } from "../../stores/panel";

/** The lower edge of an open drop-down list in page coordinates, or null. */
export const overlayBottom = signal<number | null>(null);

const frameClock = {
  now: () => performance.now(),
  requestFrame: (callback: (time: number) => void) => requestAnimationFrame(callback),
  cancelFrame: (handle: number) => cancelAnimationFrame(handle),
};

export function usePanelSize(root: { current: HTMLElement | null }): void {
  useEffect(() => {
    const element = root.current;
    if (!element) return;
    const reporter = new PanelHeightReporter(sizePanel, frameClock);
    const measure = () => {
      const content = Math.max(element.offsetHeight, overlayBottom.value ?? 0);
      reporter.update(content, disclosureMoving() || prefersReducedMotion());
    };
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    const unsubscribe = overlayBottom.subscribe(measure);
    return () => {
      observer.disconnect();
      unsubscribe();
      reporter.stop();
    };
  }, []);
}
