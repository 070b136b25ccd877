// SPDX-License-Identifier: MIT
// What one text of an opened library entry asks the program: its language,
// and a copy of it on the clipboard.

import { useEffect, useState } from "preact/hooks";
import { invoke } from "../bridge";
import { DESKTOP_WORDS } from "../model/desktop-words";

const COPIED = "已复制";
const COPY_FAILED = DESKTOP_WORDS.copyFailed.text;

/** The language tag the program detects for `text`; "" until it answers, or when it cannot tell. */
export function useDetectedLanguage(text: string): string {
  const [detected, setDetected] = useState({ text: "", tag: "" });
  useEffect(() => {
    let current = true;
    invoke("detect_language", { text }).then(
      (tag) => current && setDetected({ text, tag: tag ?? "" }),
      () => current && setDetected({ text, tag: "" }),
    );
    return () => {
      current = false;
    };
  }, [text]);
  // An answer about an earlier text never labels this one.
  return detected.text === text ? detected.tag : "";
}

/** Copies through the program; resolves with the notice to show. */
export async function copyLibraryText(text: string): Promise<string> {
  try {
    await invoke("copy_text", { text });
    return COPIED;
  } catch {
    return COPY_FAILED;
  }
}
