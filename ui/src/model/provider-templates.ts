// SPDX-License-Identifier: MIT
// The four request formats a personal provider can speak, and the presets
// for well-known providers that fill in the form for the user.

export type ProtocolId = "openai-chat-completions" | "openai-responses" | "anthropic-messages" | "gemini-generate-content";

export type Protocol = Readonly<{ id: ProtocolId; label: string; examplePath: string }>;

export const PROTOCOLS: readonly Protocol[] = [
  { id: "openai-chat-completions", label: "Chat Completions", examplePath: "/v1/chat/completions" },
  { id: "openai-responses", label: "Responses", examplePath: "/v1/responses" },
  { id: "anthropic-messages", label: "Anthropic Messages", examplePath: "/v1/messages" },
  { id: "gemini-generate-content", label: "Gemini GenerateContent", examplePath: "/v1beta" },
];

/** The placeholder of the endpoint field: a neutral host, so nobody mistakes it for a real provider. */
export function exampleAddress(protocol: string): string {
  const path = PROTOCOLS.find((known) => known.id === protocol)?.examplePath ?? "";
  return `https://api.example.com${path}`;
}

export type Template = Readonly<{
  id: string;
  name: string;
  label: string;
  protocol: ProtocolId;
  endpoint: string;
  /** The endpoint is the provider's base address; the program appends the chat-completions path. */
  base: boolean;
}>;

export const TEMPLATES: readonly Template[] = [
  {
    id: "openai-chat",
    name: "OpenAI",
    label: "OpenAI · Chat Completions",
    protocol: "openai-chat-completions",
    endpoint: "https://api.openai.com/v1/chat/completions",
    base: false,
  },
  {
    id: "openai-responses",
    name: "OpenAI",
    label: "OpenAI · Responses",
    protocol: "openai-responses",
    endpoint: "https://api.openai.com/v1/responses",
    base: false,
  },
  {
    id: "deepseek",
    name: "DeepSeek",
    label: "DeepSeek",
    protocol: "openai-chat-completions",
    endpoint: "https://api.deepseek.com/chat/completions",
    base: false,
  },
  {
    id: "siliconflow",
    name: "硅基流动",
    label: "硅基流动 SiliconFlow",
    protocol: "openai-chat-completions",
    endpoint: "https://api.siliconflow.cn/v1",
    base: true,
  },
  {
    id: "zhipu",
    name: "智谱",
    label: "智谱 BigModel",
    protocol: "openai-chat-completions",
    endpoint: "https://open.bigmodel.cn/api/paas/v4",
    base: true,
  },
  {
    id: "anthropic",
    name: "Claude",
    label: "Claude · Anthropic",
    protocol: "anthropic-messages",
    endpoint: "https://api.anthropic.com/v1/messages",
    base: false,
  },
  {
    id: "gemini",
    name: "Gemini",
    label: "Gemini · Google",
    protocol: "gemini-generate-content",
    endpoint: "https://generativelanguage.googleapis.com/v1beta",
    base: false,
  },
];
