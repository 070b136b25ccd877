// SPDX-License-Identifier: MIT
// The account's generated avatar: a blue circle with two eyes, every measure
// taken from the bytes of the account's hexadecimal "avatarSeed". Drawn in a
// 120 × 120 view centred on the origin.

export type AvatarGeometry = Readonly<{
  radius: number;
  fill: string;
  /** Distance of each eye's centre from the vertical middle line. */
  eyeOffset: number;
  eyeWidth: number;
  eyeHeight: number;
  eyeCorner: number;
}>;

/** Byte n is hex digits 2n and 2n+1; a byte the seed does not spell in hex counts as 0. */
export function seedByte(seed: string, n: number): number {
  const digits = seed.slice(2 * n, 2 * n + 2);
  return /^[0-9a-fA-F]{2}$/.test(digits) ? Number.parseInt(digits, 16) : 0;
}

export function avatarGeometry(seed: string): AvatarGeometry {
  const byte = (n: number) => seedByte(seed, n);
  const eyeWidth = 9 + (byte(3) % 6);
  return {
    radius: 50,
    fill: `hsl(${207 + (byte(0) % 17)} 94% ${48 + (byte(1) % 12)}%)`,
    eyeOffset: 12 + (byte(2) % 8),
    eyeWidth,
    eyeHeight: 20 + (byte(4) % 13),
    eyeCorner: eyeWidth / 2,
  };
}
