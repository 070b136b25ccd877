// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { activeServices, channelFor, FALLBACK_OPTIONS, parseProfile, parseProfiles, parseUiOptions, serviceName, switchService } from "./services";

const profileId = "personal:0f7c1b9e-3c4d-4e5f-8a9b-0c1d2e3f4a5b";

describe("activeServices", () => {
  it.each([
    ["the list, in order", { services: ["apple", "official"] }, ["apple", "official"]],
    ["an empty list stays empty", { services: [] }, []],
    ["non-text entries are dropped", { services: ["official", 3, null] }, ["official"]],
    ["the older single service", { service: profileId }, [profileId]],
    ["the list wins over the single service", { services: ["apple"], service: "official" }, ["apple"]],
    ["nothing stored: official", {}, ["official"]],
    ["a list of the wrong kind falls back", { services: "apple", service: "apple" }, ["apple"]],
    ["the fallback options", FALLBACK_OPTIONS, ["official"]],
  ])("%s", (_, options, expected) => {
    expect(activeServices(options)).toEqual(expected);
  });
});

it.each([
  ["official", { kind: "official" }],
  ["apple", { kind: "apple" }],
  [profileId, { kind: "personal", profileId }],
])("the channel of %s", (service, channel) => {
  expect(channelFor(service)).toEqual(channel);
});

it.each([
  ["official", "Quilo 官方翻译"],
  ["apple", "本机翻译"],
  [profileId, "DeepSeek"],
  ["personal:gone", "个人 API"],
])("%s is called %s", (service, name) => {
  const profiles = [{ id: profileId, name: "DeepSeek", endpoint: "https://api.example/v1", protocol: "openai-chat-completions", model: "m" }];
  expect(serviceName(service, profiles)).toBe(name);
});

describe("switchService", () => {
  const mine = "personal:0d5f6f1e-8f47-4d0b-9d0c-1f1f4bcb7d10";
  it.each([
    ["on joins at the end", ["official", "apple"], mine, true, ["official", "apple", mine]],
    ["on into an empty list", [], "apple", true, ["apple"]],
    ["off leaves the others in order", ["apple", mine, "official"], mine, false, ["apple", "official"]],
    ["off when it was not on changes nothing", ["official"], "apple", false, ["official"]],
    ["on when it was already on does not double it", ["official", "apple"], "official", true, ["apple", "official"]],
  ] as const)("%s", (_, services, service, on, expected) => {
    expect(switchService(services, service, on)).toEqual(expected);
  });
});

describe("profile and option answers", () => {
  const profile = { id: "personal:1", name: "Mine", endpoint: "https://api.example.com", protocol: "openai", model: "m" };

  it("lists the well-formed profiles only", () => {
    expect(parseProfiles([profile, { ...profile, model: 3 }, null, "x"])).toEqual([profile]);
    expect(parseProfiles({ profiles: [profile] })).toEqual([]);
  });

  it.each([null, [], { ...profile, id: undefined }, "personal:1"])("a saved profile %j is refused", (answer) => {
    expect(() => parseProfile(answer)).toThrow("bridge_error");
  });

  it("takes options as an object, refusing anything else", () => {
    expect(parseUiOptions({ services: ["apple"] })).toEqual({ services: ["apple"] });
    expect(() => parseUiOptions(null)).toThrow("bridge_error");
    expect(() => parseUiOptions(["official"])).toThrow("bridge_error");
  });
});
