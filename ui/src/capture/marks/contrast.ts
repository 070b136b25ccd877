// SPDX-License-Identifier: MIT
// Letters on a coloured box stay readable: dark on light colours, white on dark ones.

const DARK = "#151515";
const LIGHT = "#ffffff";

/** The perceived brightness threshold above which a colour counts as light. */
const LIGHT_ABOVE = 150;

/** The colour to write on `color` (a CSS colour; "#rgb", "#rrggbb" or "rgb(…)" are read, anything else counts as dark). */
export function contrastColor(color: string): string {
  const rgb = parseRgb(color);
  if (!rgb) return LIGHT;
  const [r, g, b] = rgb;
  return 0.299 * r + 0.587 * g + 0.114 * b > LIGHT_ABOVE ? DARK : LIGHT;
}

function parseRgb(color: string): [number, number, number] | null {
  const text = color.trim().toLowerCase();
  const hex = text.match(/^#([0-9a-f]{3}|[0-9a-f]{4}|[0-9a-f]{6}|[0-9a-f]{8})$/)?.[1];
  if (hex) {
    const digits = hex.length <= 4 ? [...hex].map((digit) => digit + digit) : (hex.match(/../g) ?? []);
    const [r = 0, g = 0, b = 0] = digits.map((pair) => parseInt(pair, 16));
    return [r, g, b];
  }
  const functional = text.match(/^rgba?\(\s*([\d.]+)[\s,]+([\d.]+)[\s,]+([\d.]+)/);
  if (functional) return [Number(functional[1]), Number(functional[2]), Number(functional[3])];
  return null;
}
