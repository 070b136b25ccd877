// SPDX-License-Identifier: MIT
// Motion the page shares: whether the system asks for less of it, and
// whether a disclosure is animating right now (the panel then follows its
// content's height frame by frame instead of gliding on its own).

export function prefersReducedMotion(): boolean {
  return typeof matchMedia === "function" && matchMedia("(prefers-reduced-motion: reduce)").matches;
}

/** How long a disclosure takes to open or close; the stylesheet uses the same figure. */
export const DISCLOSURE_MS = 200;

let disclosureMovingUntil = 0;

export function noteDisclosureMotion(): void {
  disclosureMovingUntil = performance.now() + DISCLOSURE_MS + 50;
}

export function disclosureMoving(): boolean {
  return performance.now() < disclosureMovingUntil;
}
