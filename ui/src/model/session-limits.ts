// SPDX-License-Identifier: MIT
// What a Wayland session takes away while Quilo runs through XWayland: the
// desktop hands key presses and screen contents only to programs of its own
// kind, so X11 programs like Quilo see those of other X11 programs alone.

/** Under the permissions: both limits, and the way to lift them. */
export const XWAYLAND_LIMITS =
  "当前是 Wayland 会话，Quilo 经由 XWayland 运行：全局快捷键只在 X11 程序位于前台时生效，截图只能看到 X11 程序的窗口。登录时选择 Xorg 会话即可完整使用。";

/** Under the shortcuts: the limit that concerns them. */
export const XWAYLAND_SHORTCUTS = "当前是 Wayland 会话：快捷键只在 X11 程序位于前台时生效，也可以从托盘图标的菜单使用。";
