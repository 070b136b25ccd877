// SPDX-License-Identifier: MIT
// Shortcut strings ("Alt+Shift+KeyT", "Option+Shift+T", "alt + shift + t")
// and the two ways the interface writes them: the recorder's words and the
// key-cap symbols.

export type Modifier = "Control" | "Option" | "Shift" | "Command";

export type Shortcut = Readonly<{ modifiers: readonly Modifier[]; key: string }>;

/** The written order of modifiers, whatever order the string had. */
const MODIFIER_ORDER: readonly Modifier[] = ["Control", "Option", "Shift", "Command"];

const MODIFIER_TOKENS: Readonly<Record<string, Modifier>> = {
  ALT: "Option",
  OPTION: "Option",
  SHIFT: "Shift",
  CMD: "Command",
  COMMAND: "Command",
  META: "Command",
  CTRL: "Control",
  CONTROL: "Control",
};

const SYMBOLS: Readonly<Record<Modifier, string>> = { Control: "⌃", Option: "⌥", Shift: "⇧", Command: "⌘" };

/** The name the recorder writes for a key token, or null for a key that cannot be bound. */
function keyName(token: string): string | null {
  let key = token.toUpperCase();
  if (key.startsWith("KEY")) key = key.slice(3);
  if (key.startsWith("DIGIT")) key = key.slice(5);
  if (/^[A-Z0-9]$/.test(key)) return key;
  if (/^F([1-9]|1[0-2])$/.test(key)) return key;
  if (key === "SPACE") return "Space";
  if (key === "TAB") return "Tab";
  return null;
}

/**
 * Reads a shortcut string: modifiers and one key joined by "+", at least one
 * modifier, case and spaces around tokens ignored. Null when it is not one
 * the program can bind.
 */
export function parseShortcut(value: string): Shortcut | null {
  const tokens = value.split("+").map((token) => token.trim());
  if (tokens.length < 2) return null;
  const key = keyName(tokens[tokens.length - 1]!);
  if (key === null) return null;
  const present = new Set<Modifier>();
  for (const token of tokens.slice(0, -1)) {
    const modifier = MODIFIER_TOKENS[token.toUpperCase()];
    if (modifier === undefined) return null;
    present.add(modifier);
  }
  return { modifiers: MODIFIER_ORDER.filter((modifier) => present.has(modifier)), key };
}

/** "Option+Shift+T": the recorder's own form. */
export function shortcutWords(shortcut: Shortcut): string {
  return [...shortcut.modifiers, shortcut.key].join("+");
}

/** "⌥⇧T": the key-cap form shown in hints. */
export function shortcutSymbols(shortcut: Shortcut): string {
  const key = shortcut.key === "Tab" ? "⇥" : shortcut.key;
  return shortcut.modifiers.map((modifier) => SYMBOLS[modifier]).join("") + key;
}
