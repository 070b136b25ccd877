// SPDX-License-Identifier: MIT
// Whether a translated pair is a favourite, kept current for one toggle.

import { useCallback, useEffect, useRef, useState } from "preact/hooks";
import { insideApplication, invoke, listen } from "../bridge";

export type FavoritePair = Readonly<{ source: string; result: string; owner: string | null }>;

export const FAVORITE_FAILED = "无法更新收藏，请重试。";

/**
 * The pair's state: asked whenever the pair changes and on every
 * "favorites-changed"; an older answer that arrives late is dropped.
 * `toggle` reads the current state and stores its opposite.
 */
export function useFavorite({ source, result, owner }: FavoritePair, onStatus: (status: string) => void) {
  const [saved, setSaved] = useState(false);
  const [busy, setBusy] = useState(false);
  const question = useRef(0);
  const askable = result.trim() !== "" && owner !== null && insideApplication();

  const ask = useCallback(
    (saved?: boolean) => {
      const asked = ++question.current;
      return invoke("favorite_state", { source, result, expectedOwner: owner, saved }).then((answer) => {
        if (asked === question.current) setSaved(answer);
        return answer;
      });
    },
    [source, result, owner],
  );

  useEffect(() => {
    setSaved(false);
    if (!askable) return;
    // A failed background read keeps what is shown.
    const refresh = () => void ask().catch(() => {});
    refresh();
    return listen("favorites-changed", refresh);
  }, [askable, ask]);

  const toggle = useCallback(async () => {
    setBusy(true);
    try {
      const current = await ask();
      await ask(!current);
    } catch {
      onStatus(FAVORITE_FAILED);
    } finally {
      setBusy(false);
    }
  }, [ask, onStatus]);

  return { saved, busy, toggle };
}
