// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import {
  chooseProtocol,
  chooseTemplate,
  draftProfile,
  editEndpoint,
  endpointLabel,
  formOf,
  offersAddressFormat,
  refusal,
  SAVE_FIRST,
  saveArguments,
  type ProfileForm,
} from "./profile-form";
import { exampleAddress } from "./provider-templates";

const saved = {
  id: "personal:6a1c9a52-3c55-4c1e-9f0e-0b7d7f0b2a11",
  name: "DeepSeek",
  endpoint: "https://api.deepseek.com/chat/completions",
  protocol: "openai-chat-completions",
  model: "deepseek-chat",
};

describe("choosing a template", () => {
  const typed = { ...formOf(draftProfile("u")), key: "sk-old", profile: { ...draftProfile("u"), model: "old-model" } };
  it.each([
    ["zhipu", "智谱", "https://open.bigmodel.cn/api/paas/v4", "openai-chat-completions", "base", "API 基础地址"],
    ["siliconflow", "硅基流动", "https://api.siliconflow.cn/v1", "openai-chat-completions", "base", "API 基础地址"],
    ["deepseek", "DeepSeek", "https://api.deepseek.com/chat/completions", "openai-chat-completions", "full", "接口地址"],
    ["anthropic", "Claude", "https://api.anthropic.com/v1/messages", "anthropic-messages", "full", "接口地址"],
    ["gemini", "Gemini", "https://generativelanguage.googleapis.com/v1beta", "gemini-generate-content", "full", "API 基础地址"],
  ] as const)("%s", (template, name, endpoint, protocol, format, label) => {
    const form = chooseTemplate(typed, template);
    expect(form).toEqual({ profile: { ...typed.profile, name, endpoint, protocol, model: "" }, template, format, key: "" });
    expect(endpointLabel(form)).toBe(label);
  });

  it("back to 自定义 keeps what was filled in", () => {
    const zhipu = chooseTemplate(typed, "zhipu");
    expect(chooseTemplate(zhipu, "")).toEqual({ ...zhipu, template: "" });
  });
});

describe("editing the connection", () => {
  const zhipu = chooseTemplate(formOf(draftProfile("u")), "zhipu");

  it("a protocol resets the template and the address format", () => {
    const form = chooseProtocol(zhipu, "openai-responses");
    expect(form).toMatchObject({ template: "", format: "full", profile: { protocol: "openai-responses" } });
    expect(offersAddressFormat(form)).toBe(false);
    expect(endpointLabel(form)).toBe("接口地址");
  });

  it("the endpoint resets the template but keeps the base format", () => {
    const form = editEndpoint(zhipu, "https://127.0.0.1:8443/v4");
    expect(form).toMatchObject({ template: "", format: "base", profile: { endpoint: "https://127.0.0.1:8443/v4" } });
    expect(endpointLabel(form)).toBe("API 基础地址");
  });

  it.each([
    ["openai-chat-completions", "https://api.example.com/v1/chat/completions"],
    ["openai-responses", "https://api.example.com/v1/responses"],
    ["anthropic-messages", "https://api.example.com/v1/messages"],
    ["gemini-generate-content", "https://api.example.com/v1beta"],
  ])("%s has its example address", (protocol, address) => {
    expect(exampleAddress(protocol)).toBe(address);
  });
});

describe("saving", () => {
  it.each<[string, ProfileForm, object]>([
    ["a full address, no key", formOf(saved), { profile: saved, baseUrl: false }],
    ["a base address with a key, trimmed", { ...formOf(saved), format: "base", key: "  sk-1  " }, { profile: saved, baseUrl: true, key: "sk-1" }],
    ["a blank key keeps the stored one", { ...formOf(saved), key: "   " }, { profile: saved, baseUrl: false }],
    [
      "the base format only counts for chat completions",
      { ...formOf({ ...saved, protocol: "anthropic-messages" }), format: "base" },
      { profile: { ...saved, protocol: "anthropic-messages" }, baseUrl: false },
    ],
  ])("%s", (_, form, expected) => {
    expect(saveArguments(form)).toEqual(expected);
  });
});

describe("test and key removal wait for a save", () => {
  const form = formOf(saved);
  it.each<[string, ProfileForm, string | null, string | null]>([
    ["the saved profile", form, null, null],
    ["a new name only", { ...form, profile: { ...saved, name: "深度求索" } }, null, null],
    ["an edited endpoint", editEndpoint(form, "https://127.0.0.1:9/chat/completions"), SAVE_FIRST, SAVE_FIRST],
    ["an edited protocol", chooseProtocol(form, "openai-responses"), SAVE_FIRST, SAVE_FIRST],
    ["an edited model", { ...form, profile: { ...saved, model: "deepseek-reasoner" } }, SAVE_FIRST, SAVE_FIRST],
    ["a typed key blocks only the test", { ...form, key: "sk-new" }, SAVE_FIRST, null],
  ])("%s", (_, edited, test, remove) => {
    expect(refusal("test", edited, saved)).toBe(test);
    expect(refusal("remove", edited, saved)).toBe(remove);
  });
});

it("a draft is an empty chat-completions profile under a fresh id", () => {
  expect(draftProfile("0d5f6f1e-8f47-4d0b-9d0c-1f1f4bcb7d10")).toEqual({
    id: "personal:0d5f6f1e-8f47-4d0b-9d0c-1f1f4bcb7d10",
    name: "",
    endpoint: "",
    protocol: "openai-chat-completions",
    model: "",
  });
});
