// SPDX-License-Identifier: MIT
// The product's symbol: a "Q" on a rounded tile, the same drawing as the
// application icon.

export function QuiloMark({ size = 16 }: { size?: number }) {
  return (
    <svg viewBox="0 0 24 24" width={size} height={size} aria-hidden="true">
      <rect x="1" y="1" width="22" height="22" rx="6" fill="#3d7bf2" />
      <circle cx="11.8" cy="11.7" r="5.4" fill="none" stroke="#fff" stroke-width="2.2" />
      <path d="M13.3 13.3 L17.4 17.4" stroke="#fff" stroke-width="2.3" stroke-linecap="round" />
    </svg>
  );
}
