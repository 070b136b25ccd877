// SPDX-License-Identifier: MIT
// Shortcut strings ("Alt+Shift+KeyT", "Option+Shift+T", "alt + shift + t")
// and the ways the interface writes them. What is stored and sent keeps the
// grammar's names (Control, Option, Shift, Command); what a person reads
// names the keys as this desktop does ("Ctrl+Alt+Shift+Super+T"), also for
// the partial strokes ("Alt+Shift+") a recorder shows while keys are held.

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

/** The keys' names on this keyboard: the stored "Command" is the Super key it is grabbed as. */
const KEY_NAMES: Readonly<Record<Modifier, string>> = { Control: "Ctrl", Option: "Alt", Shift: "Shift", Command: "Super" };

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

/** A token in the fields' spelling: modifiers and Space/Tab named, "KeyT" and "Digit1" shortened, the rest upper-case. */
function normalizeToken(token: string): string {
  const upper = token.trim().toUpperCase();
  const modifier = MODIFIER_TOKENS[upper];
  if (modifier !== undefined) return modifier;
  if (upper === "SPACE") return "Space";
  if (upper === "TAB") return "Tab";
  if (/^KEY[A-Z]$/.test(upper)) return upper.slice(3);
  if (/^DIGIT[0-9]$/.test(upper)) return upper.slice(5);
  return upper;
}

/** "alt + shift + keyt" → "Option+Shift+T": every token respelled, order and empty tokens kept. */
export function normalizeShortcut(value: string): string {
  return value.split("+").map(normalizeToken).join("+");
}

/** The modifiers present in the fixed order, then the last token (empty for a stroke waiting for its key). */
function orderedTokens(value: string): { modifiers: Modifier[]; key: string } {
  const tokens = normalizeShortcut(value).split("+");
  const key = tokens.pop() ?? "";
  const present = new Set(tokens);
  return { modifiers: MODIFIER_ORDER.filter((modifier) => present.has(modifier)), key };
}

/** The form two shortcuts are compared in: the modifiers present in the fixed order, then the last token. */
export function canonicalShortcut(value: string): string {
  const { modifiers, key } = orderedTokens(value);
  return [...modifiers, key].join("+");
}

/** Whether two shortcut strings name the same combination; an empty one names none. */
export function sameShortcut(a: string, b: string): boolean {
  return a.trim() !== "" && b.trim() !== "" && canonicalShortcut(a) === canonicalShortcut(b);
}

/**
 * What a person reads for a shortcut, in the desktop's usual order: "Option+Shift+KeyT"
 * shows "Alt+Shift+T", and a stroke still waiting for its key "Alt+Shift+".
 */
export function shortcutLabel(value: string): string {
  if (value.trim() === "") return "";
  const { modifiers, key } = orderedTokens(value);
  return [...modifiers.map((modifier) => KEY_NAMES[modifier]), key].join("+");
}

/** A shortcut field's tooltip: "Alt + Shift + T". */
export function shortcutTooltip(value: string): string {
  return shortcutLabel(value).split("+").join(" + ");
}

/**
 * Combinations the recorder refuses: quit, copy, save and undo, with Super
 * and with Ctrl. Programs here copy, paste and quit with Ctrl, so a global
 * grab of Ctrl+C or Ctrl+V would take those keys from every other program.
 */
export const RESERVED_SHORTCUTS: readonly string[] = [
  "Command+Q",
  "Command+C",
  "Command+S",
  "Command+Z",
  "Shift+Command+Z",
  "Control+Q",
  "Control+C",
  "Control+V",
  "Control+S",
  "Control+Z",
  "Control+Shift+Z",
];

export function isReservedShortcut(value: string): boolean {
  return RESERVED_SHORTCUTS.some((reserved) => sameShortcut(reserved, value));
}
