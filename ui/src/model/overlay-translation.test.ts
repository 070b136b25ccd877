// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { planOverlay } from "./overlay-translation";
import { INITIAL_PANEL_STATE, type PanelState } from "./panel-state";

const loaded: PanelState = { ...INITIAL_PANEL_STATE, loaded: true, services: ["personal:a", "official"] };

describe("translation for the in-place overlay", () => {
  it.each<[string, Partial<PanelState>, string | null, string, unknown]>([
    ["the first service, detected source, the panel's target", {}, "en", "", { service: "personal:a", source: "en", target: "zh-Hans" }],
    ["a chosen target wins", {}, "en", "ja", { service: "personal:a", source: "en", target: "ja" }],
    ["the panel's manual target", { manualTarget: "fr" }, "en", "", { service: "personal:a", source: "en", target: "fr" }],
    ["without detection, the manual source", { manualSource: "de" }, "", "", { service: "personal:a", source: "de", target: "zh-Hans" }],
    ["no source at all", {}, null, "ja", { error: "source_unknown" }],
    ["no service", { services: [] }, "en", "", { error: "provider_unavailable" }],
    ["before the panel has loaded", { loaded: false }, "en", "", { error: "provider_unavailable" }],
  ])("%s", (_, fields, detected, chosen, plan) => {
    expect(planOverlay({ ...loaded, ...fields }, detected, chosen)).toEqual(plan);
  });
});
