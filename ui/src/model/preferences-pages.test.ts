// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { back, canGoBack, firstPage, pageFromName, pageTitle, visit, type PageId } from "./preferences-pages";

describe("firstPage", () => {
  it.each([
    ["?preferences=general", "general"],
    ["?preferences=account", "account"],
    ["?preferences=library", "favorite"],
    ["?preferences=favorite", "favorite"],
    ["?preferences=recent", "recent"],
    ["?preferences=permissions", "permissions"],
    ["?preferences=about", "about"],
    ["?preferences=services", "services"],
    ["?preferences=xyz", "general"],
    ["?preferences=", "general"],
    ["?preferences", "general"],
    ["?preferences=General", "general"],
    ["", "general"],
  ])("%j opens %s", (search, page) => {
    expect(firstPage(search)).toBe(page);
  });

  it.each([[42], [null], [undefined]])("a tab event with %j opens the general page", (name) => {
    expect(pageFromName(name)).toBe("general");
  });
});

describe("the trail of pages", () => {
  it("appends new pages, not the current one again, and goes back one at a time", () => {
    let trail: readonly PageId[] = ["general"];
    expect(canGoBack(trail)).toBe(false);
    trail = visit(trail, "general");
    expect(trail).toEqual(["general"]);
    trail = visit(visit(visit(trail, "about"), "account"), "account");
    expect(trail).toEqual(["general", "about", "account"]);
    expect(canGoBack(trail)).toBe(true);
    trail = back(trail);
    expect(trail).toEqual(["general", "about"]);
    trail = back(back(trail));
    expect(trail).toEqual(["general"]);
  });

  it("names every page", () => {
    expect([pageTitle("language"), pageTitle("account"), pageTitle("favorite")]).toEqual(["翻译", "账户登录", "收藏记录"]);
  });
});
