// SPDX-License-Identifier: MIT
// Every text the page shows, read out of its source with TypeScript's own
// parser: string literals, template pieces and JSX text, wherever a view or a
// table keeps them. None may name the other desktop's keys or facilities,
// except a text the adaptation table keeps on purpose.

import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import ts from "typescript";
import { describe, expect, it } from "vitest";
import { DESKTOP_WORDS, type AdaptedText, type KeptText } from "./desktop-words";

const FOREIGN_WORDS = ["⌘", "⌥", "⌃", "macOS", "Mac ", "访达", "钥匙串", "Apple"];
const PAGE_SOURCE = fileURLToPath(new URL("..", import.meta.url));
const ADAPTATION_FILE = "desktop-words.ts";

function foreignWords(text: string): string[] {
  return FOREIGN_WORDS.filter((word) => text.includes(word));
}

/** The texts written in one source file. */
function textsOf(source: string, fileName: string): string[] {
  const kind = fileName.endsWith(".tsx") ? ts.ScriptKind.TSX : ts.ScriptKind.TS;
  const file = ts.createSourceFile(fileName, source, ts.ScriptTarget.Latest, false, kind);
  const texts: string[] = [];
  const visit = (node: ts.Node) => {
    if (ts.isStringLiteralLike(node) || ts.isTemplateLiteralToken(node)) texts.push(node.text);
    else if (ts.isJsxText(node) && node.text.trim() !== "") texts.push(node.text.trim());
    ts.forEachChild(node, visit);
  };
  visit(file);
  return texts;
}

/** The page's source files, tests left out. */
function pageFiles(directory = PAGE_SOURCE): string[] {
  return readdirSync(directory, { withFileTypes: true }).flatMap((entry) => {
    const path = join(directory, entry.name);
    if (entry.isDirectory()) return pageFiles(path);
    return /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

const entries = Object.entries(DESKTOP_WORDS) as [string, AdaptedText | KeptText][];
const kept = new Set(entries.flatMap(([, entry]) => ("kept" in entry ? [entry.text] : [])));

describe("the page's texts", () => {
  it("are found in every place a text can be written", () => {
    const source = `
      const TABLE = { copy: "按 ⌘C 复制" };
      const note = \`在访达中\${where}显示于 Apple\`;
      export const View = () => <p title="钥匙串">macOS 隐私授权 <kbd>{"⌥"}</kbd></p>;
    `;
    expect(textsOf(source, "view.tsx").flatMap(foreignWords).sort()).toEqual(
      ["⌘", "访达", "Apple", "钥匙串", "macOS", "⌥"].sort(),
    );
  });

  it("name this desktop's keys and facilities", () => {
    const files = pageFiles();
    expect(files.length).toBeGreaterThan(50);
    const offending = files
      .filter((path) => !path.endsWith(ADAPTATION_FILE))
      .flatMap((path) => textsOf(readFileSync(path, "utf8"), path).map((text) => ({ path, text })))
      .filter(({ text }) => foreignWords(text).length > 0 && !kept.has(text))
      .map(({ path, text }) => `${path.slice(PAGE_SOURCE.length)}: ${text}`);
    expect(offending).toEqual([]);
  });
});

describe("the adaptation table", () => {
  it.each(entries)("%s is adapted, or kept with its reason", (_, entry) => {
    if ("kept" in entry) {
      expect(foreignWords(entry.text)).not.toEqual([]);
      expect(entry.kept.trim()).not.toBe("");
    } else {
      expect(foreignWords(entry.text)).toEqual([]);
      expect(entry.text).not.toBe(entry.replaces);
    }
  });

  it("lists only texts the page shows", () => {
    const sources = pageFiles()
      .filter((path) => !path.endsWith(ADAPTATION_FILE))
      .map((path) => readFileSync(path, "utf8"))
      .join("\n");
    const unused = entries.map(([name]) => name).filter((name) => !sources.includes(`DESKTOP_WORDS.${name}.`));
    expect(unused).toEqual([]);
  });
});
