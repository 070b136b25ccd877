// SPDX-License-Identifier: MIT
// Speaking a text aloud through the program. `speak` resolves when the
// speaking has ended; only the newest call's ending counts.

import { useCallback, useEffect, useRef, useState } from "preact/hooks";
import { invoke } from "../bridge";

/**
 * The speaking state for one text and language; a change of either resets it.
 * `failure` is the status shown when the program cannot speak.
 */
export function useSpeech(text: string, language: string, onStatus: (status: string) => void, failure: string) {
  const [speaking, setSpeaking] = useState(false);
  const call = useRef(0);

  useEffect(() => {
    call.current++;
    setSpeaking(false);
  }, [text, language]);

  const speak = useCallback(
    async (voice: string) => {
      const mine = ++call.current;
      setSpeaking(true);
      try {
        await invoke("speak", { text, language: voice });
      } catch {
        if (mine === call.current) onStatus(failure);
      } finally {
        if (mine === call.current) setSpeaking(false);
      }
    },
    [text, onStatus, failure],
  );

  const stop = useCallback(() => {
    call.current++;
    setSpeaking(false);
    invoke("stop_speech").catch(() => {});
  }, []);

  return { speaking, speak, stop };
}

