// SPDX-License-Identifier: MIT
// The texts that name this desktop's keys and facilities. Quilo's texts were
// first written for a desktop with other keys, another password store and
// file manager, a settings program with privacy lists and a translation
// service of its own; here every such text names what a Linux desktop has.
// Each text stands beside the wording it replaces, so the next reader sees at
// once what was adapted. This file is the texts' one home: views and the
// other message tables take them from here.
//
// Shortcuts themselves are written by `shortcutLabel` ("Alt+Shift+T", never
// key-cap symbols), so only texts that spell a key out are listed here.

/** A text adapted to this desktop, and the wording it replaces. */
export type AdaptedText = Readonly<{ text: string; replaces: string }>;

/** A text that keeps the other desktop's words on purpose, and why. */
export type KeptText = Readonly<{ text: string; kept: string }>;

export const DESKTOP_WORDS = {
  // Keys: programs here copy and paste with Ctrl, and the keyboard says Alt and Super.
  copyFailed: { text: "请选中文字后按 Ctrl+C 复制", replaces: "请选中文字后按 ⌘C 复制" },
  pasteRefused: { text: "请按 Ctrl+V 粘贴", replaces: "请按 ⌘V 粘贴" },
  copyImageHint: { text: "复制图片 · Ctrl+C", replaces: "复制图片 · ⌘C" },
  savePngHint: { text: "选择位置保存 PNG · Ctrl+S", replaces: "选择位置保存 PNG · ⌘S" },
  finishHint: { text: "复制编辑后的图片并退出 · Enter", replaces: "复制编辑后的图片并退出 · Return" },
  invalidShortcut: {
    text: "请输入修饰键加字母、数字或功能键，如 Alt+Shift+T。",
    replaces: "请输入修饰键加字母、数字或功能键，如 Option+Shift+T。",
  },
  recorderInvalid: {
    text: "请按 Ctrl、Alt、Shift 或 Super 加字母、数字、功能键、空格或 Tab。",
    replaces: "请按修饰键加字母、数字、功能键、空格或 Tab。",
  },

  // Keys of personal profiles live in the desktop's keyring (the Secret Service).
  keyringLocked: {
    text: "请解锁密钥环，允许 Quilo 读取此地址的凭据，然后重试。",
    replaces: "请允许 macOS 钥匙串读取此地址的凭据，然后重试。",
  },
  keyringFailed: {
    text: "无法访问密钥环，请确认密钥环服务正在运行并已解锁。",
    replaces: "无法访问钥匙串，请检查钥匙串授权。",
  },
  personalNote: {
    text: "使用本机密钥环中的 API Key 直连所选服务。",
    replaces: "使用本机钥匙串中的 API Key 直连所选服务。",
  },
  keyPlaceholder: { text: "保存到密钥环", replaces: "保存到 macOS 钥匙串" },
  keyRemoved: { text: "密钥环凭据已移除", replaces: "钥匙串凭据已移除" },

  // The status menu sits in the desktop's tray, not in a menu bar.
  captureFromTray: {
    text: "截图组合键不可用，可更换组合或从托盘图标的菜单截图。",
    replaces: "截图组合键不可用，可更换组合或从菜单栏截图。",
  },

  // On-device translation is Apertium with the language pairs installed from Debian.
  onDeviceName: { text: "本机翻译", replaces: "Apple 系统翻译" },
  onDeviceNote: {
    text: "使用本机安装的 Apertium 语言包离线翻译。",
    replaces: "使用设备上的 Apple 系统翻译语言包。",
  },
  onDeviceDetails: {
    text: "由 Apertium 在本机离线翻译，只翻译已安装语言包的语言组合；中文、日语和韩语暂无语言包。",
    replaces: "使用设备上的语言包。首次翻译时，系统可能提示下载语言。",
  },
  onDeviceRequirement: {
    text:
      "本机翻译需要 Apertium 和它的语言包：apertium-eng-spa（英语—西班牙语）、apertium-fr-es（法语—西班牙语）、" +
      "apertium-spa-ita（西班牙语—意大利语）、apertium-es-pt（西班牙语—葡萄牙语）。可继续使用官方或个人服务。",
    replaces: "Apple 系统翻译需要 macOS 15 或更高版本及系统翻译组件。可继续使用官方或个人服务。",
  },
  onDeviceUnavailable: {
    text: "本机翻译不可用，请在服务设置中选择其他通道。",
    replaces: "系统翻译不可用，请在服务设置中选择其他通道。",
  },
  onDeviceLanguage: {
    text: "本机翻译没有这个语言组合的 Apertium 语言包。",
    replaces: "Apple 系统翻译不支持这个语言组合。",
  },
  onDeviceFailed: {
    text: "本机翻译未完成，请检查 Apertium 语言包后重试。",
    replaces: "系统翻译未完成，请检查系统翻译语言包后重试。",
  },

  // Text recognition is Tesseract.
  recognitionEngine: { text: "Tesseract · 本机", replaces: "Apple Vision · 本机" },

  // Updates are checked by their signature, and replace the program where it was installed.
  updateRejected: { text: "更新包未通过签名检查。", replaces: "更新包未通过 macOS 安全检查。" },
  updateLocation: {
    text: "无法替换当前应用，请确认奇洛所在的文件夹可以写入。",
    replaces: "无法替换当前应用，请将奇洛放到「应用程序」。",
  },

  // Permissions: nothing is dragged into a settings list here. Screen capture
  // needs no grant on X11; on Wayland the desktop asks in its own dialog.
  permissionsHeading: { text: "隐私授权", replaces: "macOS 隐私授权" },
  permissionsGranted: {
    text: "所需系统权限均已开启。",
    replaces: "所需系统权限均已开启。若应用更新后系统仍提示需要权限，可展开对应项，在系统设置中先移除「Quilo」再重新拖入。",
  },
  permissionsMissing: {
    text: "开启权限后将自动更新状态。",
    replaces: "开启权限后将自动更新状态；开启屏幕录制权限后，请按系统提示重新打开 Quilo 使其生效。",
  },
  screenStep: { text: "无需在设置中授权", replaces: "打开系统设置" },
  screenStepDetails: {
    text: "X11 会话中 Quilo 直接读取屏幕；Wayland 会话由桌面在截图时弹出自己的屏幕共享对话框。若仍无法截图，请在登录时选择 X11 会话。",
    replaces: "将下方 Quilo 图标拖拽到系统设置右侧「录屏与系统录音」列表中",
  },

  // Kept: an app-store copy cannot exist on this desktop, but its update path
  // stays as built, and the store is called by its name.
  appStoreUpdates: {
    text: "通过 Mac App Store 更新",
    kept: "the store's own name, for a distribution mode that keeps its code path",
  },
} as const satisfies Readonly<Record<string, AdaptedText | KeptText>>;
