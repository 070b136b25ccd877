// SPDX-License-Identifier: MIT
// The star that keeps a translated pair among the favourites. With nothing
// translated yet it opens the library instead, when it was given a way to.

import { Star } from "lucide-preact";
import { useFavorite } from "../../stores/favorite";
import { IconButton } from "../icon-button";

type Props = {
  source: string;
  result: string;
  /** The library owner the pair belongs to; null when it cannot be told. */
  owner: string | null;
  openLibrary?: () => void;
  onStatus: (status: string) => void;
  testId?: string;
};

export function FavoriteToggle({ source, result, owner, openLibrary, onStatus, testId }: Props) {
  const { saved, busy, toggle } = useFavorite({ source, result, owner }, onStatus);
  const blank = result.trim() === "";
  const disabled = busy || (blank ? openLibrary === undefined : owner === null);
  return (
    <IconButton
      label={saved && !blank ? "取消收藏" : "收藏"}
      icon={Star}
      pressed={!blank && saved}
      filled={!blank && saved}
      disabled={disabled}
      onClick={() => (blank ? openLibrary?.() : toggle())}
      testId={testId}
    />
  );
}
