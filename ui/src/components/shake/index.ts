// SPDX-License-Identifier: MIT
// The shake of a control that refused its input: 0, −4, 4, −3, 3, 0 pixels
// sideways in 220 ms, unless the system asks for reduced motion.

import { useCallback, useRef } from "preact/hooks";
import { prefersReducedMotion } from "../motion";

const OFFSETS = [0, -4, 4, -3, 3, 0];

export function useShake<T extends HTMLElement>(): [{ current: T | null }, () => void] {
  const ref = useRef<T>(null);
  const shake = useCallback(() => {
    const element = ref.current;
    if (!element || prefersReducedMotion()) return;
    element.animate(
      OFFSETS.map((offset) => ({ transform: `translateX(${offset}px)` })),
      { duration: 220, easing: "ease-in-out" },
    );
  }, []);
  return [ref, shake];
}
