// SPDX-License-Identifier: MIT
// The form of one personal provider: its connection, model and key, saved
// through the program, which also tests the connection and removes the key.
// The same form adds a new provider, starting from a draft.

import { useId, useState } from "preact/hooks";
import { PushButton } from "../../../components/push-button";
import { DESKTOP_WORDS } from "../../../model/desktop-words";
import { SelectRow, SettingRow } from "../../../components/setting-row";
import { TextField } from "../../../components/text-field";
import {
  chooseProtocol,
  chooseTemplate,
  editEndpoint,
  endpointLabel,
  formOf,
  offersAddressFormat,
  type AddressFormat,
  type ProfileForm as Form,
} from "../../../model/profile-form";
import { exampleAddress, PROTOCOLS, TEMPLATES } from "../../../model/provider-templates";
import type { Profile } from "../../../model/services";
import { removeKey, saveProfile, testProfile, type FormOutcome } from "../../../stores/services-page";
import styles from "./profile-form.module.css";

const TEMPLATE_CHOICES = [{ value: "", label: "自定义" }, ...TEMPLATES.map(({ id, label }) => ({ value: id, label }))];
const PROTOCOL_CHOICES = PROTOCOLS.map(({ id, label }) => ({ value: id, label }));
const FORMAT_CHOICES = [
  { value: "full", label: "完整接口地址" },
  { value: "base", label: "基础地址（Base URL）" },
];

type Props = {
  /** The profile as the program stored it; for a new provider, the draft. */
  saved: Profile;
  /** Present for a new provider: the form then offers templates and a cancel. */
  onCancel?: () => void;
  setStatus: (text: string) => void;
};

export function ProfileForm({ saved, onCancel, setStatus }: Props) {
  const [form, setForm] = useState<Form>(() => formOf(saved));
  const [busy, setBusy] = useState(false);
  const ids = useId();
  const id = (field: string) => `${ids}-${field}`;
  const isNew = onCancel !== undefined;
  const edit = (change: Partial<Profile>) => setForm({ ...form, profile: { ...form.profile, ...change } });

  const run = async (action: () => Promise<FormOutcome>) => {
    setBusy(true);
    setStatus("");
    const outcome = await action();
    setBusy(false);
    if (outcome.saved) setForm(formOf(outcome.saved));
    setStatus(outcome.message);
  };

  return (
    <form
      class={styles.form}
      data-testid="profile-form"
      data-profile={saved.id}
      onSubmit={(event) => {
        event.preventDefault();
        void run(() => saveProfile(form));
      }}
    >
      <fieldset class={styles.fields} disabled={busy}>
        {isNew && (
          <SelectRow
            id={id("template")}
            label="供应商模板"
            value={form.template}
            choices={TEMPLATE_CHOICES}
            onChange={(template) => setForm(chooseTemplate(form, template))}
          />
        )}
        <SettingRow label="供应商名称" controlId={id("name")}>
          <TextField id={id("name")} value={form.profile.name} maxLength={80} required onInput={(name) => edit({ name })} />
        </SettingRow>
        <SelectRow
          id={id("protocol")}
          label="接口协议"
          value={form.profile.protocol}
          choices={PROTOCOL_CHOICES}
          onChange={(protocol) => setForm(chooseProtocol(form, protocol))}
        />
        {offersAddressFormat(form) && (
          <SelectRow
            id={id("format")}
            label="地址格式"
            value={form.format}
            choices={FORMAT_CHOICES}
            onChange={(format) => setForm({ ...form, format: format as AddressFormat })}
          />
        )}
        <SettingRow label={endpointLabel(form)} controlId={id("endpoint")}>
          <TextField
            id={id("endpoint")}
            type="url"
            inputMode="url"
            value={form.profile.endpoint}
            placeholder={exampleAddress(form.profile.protocol)}
            maxLength={2048}
            required
            onInput={(endpoint) => setForm(editEndpoint(form, endpoint))}
          />
        </SettingRow>
        <SettingRow label="模型" controlId={id("model")}>
          <TextField id={id("model")} value={form.profile.model} maxLength={200} required onInput={(model) => edit({ model })} />
        </SettingRow>
        <SettingRow label="API Key" controlId={id("key")}>
          <TextField
            id={id("key")}
            type="password"
            autoComplete="off"
            value={form.key}
            placeholder={isNew ? DESKTOP_WORDS.keyPlaceholder.text : "留空沿用此地址的凭据"}
            onInput={(key) => setForm({ ...form, key })}
          />
        </SettingRow>
        <div class={styles.buttons}>
          {isNew ? (
            <PushButton onClick={onCancel}>取消</PushButton>
          ) : (
            <>
              <PushButton onClick={() => void run(() => removeKey(form, saved))}>移除 Key</PushButton>
              <PushButton onClick={() => void run(() => testProfile(form, saved))}>测试连接（可能计费）</PushButton>
            </>
          )}
          <PushButton type="submit" tone="primary">
            {isNew ? "添加供应商" : "保存配置"}
          </PushButton>
        </div>
      </fieldset>
    </form>
  );
}
