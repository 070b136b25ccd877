// SPDX-License-Identifier: MIT
// The account's generated avatar, drawn from its seed. It floats, tilts,
// breathes and looks around, slowly.

import { avatarGeometry } from "../../../model/avatar";
import styles from "./avatar.module.css";

export function Avatar({ seed, size }: { seed: string; size: number }) {
  const { radius, fill, eyeOffset, eyeWidth, eyeHeight, eyeCorner } = avatarGeometry(seed);
  return (
    <svg class={styles.avatar} viewBox="-60 -60 120 120" width={size} height={size} role="img" aria-label="账户头像">
      <g class={styles.body}>
        <circle r={radius} fill={fill} />
        <g class={styles.eyes}>
          {[-eyeOffset, eyeOffset].map((x) => (
            <rect
              key={x}
              x={x - eyeWidth / 2}
              y={-eyeHeight / 2}
              width={eyeWidth}
              height={eyeHeight}
              rx={eyeCorner}
              fill="#ffffff"
            />
          ))}
        </g>
      </g>
    </svg>
  );
}
