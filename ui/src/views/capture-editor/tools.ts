// SPDX-License-Identifier: MIT
// The editor toolbar's tools: each one's name and icon.

import {
  ArrowUpRight,
  Circle,
  Crop,
  Droplet,
  Grid2x2,
  Highlighter,
  Minus,
  MousePointer2,
  Pencil,
  Square,
  SquareDashed,
  Tag,
  Type,
  type LucideIcon,
} from "lucide-preact";
import type { Tool } from "../../model/capture-tools";

export const TOOL_FACES: Readonly<Record<Tool, { label: string; icon: LucideIcon }>> = {
  rect: { label: "矩形", icon: Square },
  ellipse: { label: "椭圆", icon: Circle },
  line: { label: "直线", icon: Minus },
  arrow: { label: "箭头", icon: ArrowUpRight },
  pen: { label: "画笔", icon: Pencil },
  text: { label: "文字", icon: Type },
  tag: { label: "标签", icon: Tag },
  mosaic: { label: "马赛克", icon: Grid2x2 },
  highlight: { label: "高亮", icon: Highlighter },
  watermark: { label: "水印", icon: Droplet },
  select: { label: "选择", icon: MousePointer2 },
  cover: { label: "实色遮挡", icon: SquareDashed },
  crop: { label: "裁剪", icon: Crop },
};

/** The drawing tools in the toolbar's first group, then its second after a divider. */
export const DRAWING_TOOLS: readonly Tool[] = ["rect", "ellipse", "line", "arrow", "pen", "text", "tag"];
export const EFFECT_TOOLS: readonly Tool[] = ["mosaic", "highlight", "watermark"];
export const EDITING_TOOLS: readonly Tool[] = ["select", "cover", "crop"];
