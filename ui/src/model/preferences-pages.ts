// SPDX-License-Identifier: MIT
// The pages of the preferences window, which one opens first, and the trail
// of visited pages behind the back button.

export type PageId =
  | "general"
  | "language"
  | "services"
  | "capture"
  | "permissions"
  | "favorite"
  | "recent"
  | "about"
  | "account";

/** The sidebar's pages in their order; "account" is reached through the account button. */
export const SIDEBAR_PAGES: readonly Readonly<{ id: PageId; title: string }>[] = [
  { id: "general", title: "通用" },
  { id: "language", title: "翻译" },
  { id: "services", title: "服务" },
  { id: "capture", title: "截图" },
  { id: "permissions", title: "系统权限" },
  { id: "favorite", title: "收藏记录" },
  { id: "recent", title: "历史记录" },
  { id: "about", title: "关于" },
];

export const ACCOUNT_TITLE = "账户登录";

export function pageTitle(page: PageId): string {
  return page === "account" ? ACCOUNT_TITLE : SIDEBAR_PAGES.find(({ id }) => id === page)!.title;
}

/** A tab name as the program or the address gives it: "library" means the favourites, anything unknown the general page. */
export function pageFromName(name: unknown): PageId {
  if (name === "library") return "favorite";
  if (name === "account") return "account";
  return SIDEBAR_PAGES.find(({ id }) => id === name)?.id ?? "general";
}

/** The first page, from the window's address ("?preferences=<tab>"). */
export function firstPage(search: string): PageId {
  return pageFromName(new URLSearchParams(search).get("preferences"));
}

/** The trail after opening `page`: appended unless it is already the last entry. */
export function visit(trail: readonly PageId[], page: PageId): readonly PageId[] {
  return trail.at(-1) === page ? trail : [...trail, page];
}

/** Whether the header offers "返回上一设置页". */
export function canGoBack(trail: readonly PageId[]): boolean {
  return trail.length >= 2;
}

/** The trail after going back: the last entry dropped, never the first. */
export function back(trail: readonly PageId[]): readonly PageId[] {
  return canGoBack(trail) ? trail.slice(0, -1) : trail;
}
