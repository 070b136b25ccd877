// SPDX-License-Identifier: MIT
// The one face marks write in. The designed face comes first; this desktop has
// no copy of it, so the CJK face the rest of the page uses stands in before the
// system's sans-serif.

const FAMILIES = `"PingFang SC", "Noto Sans CJK SC", sans-serif`;

/** A CSS font for a canvas: `size` pixels, `weight` as CSS numbers it. */
export function markFont(size: number, weight = 400): string {
  return `${weight} ${size}px ${FAMILIES}`;
}
