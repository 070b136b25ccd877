// SPDX-License-Identifier: MIT
// One side's language picker: a trigger showing the language in effect, and
// a filterable list of the automatic entry and the languages. Keyboard: Down
// on the trigger opens; Up/Down move, Enter chooses, Escape closes.

import { Check, ChevronDown, Search } from "lucide-preact";
import { useEffect, useId, useLayoutEffect, useMemo, useRef, useState } from "preact/hooks";
import { intlLanguageNames, languageMatches, languageName, pickerFace, type Language } from "../../model/languages";
import { Flag } from "../flag";
import styles from "./language-picker.module.css";

export type PickerSide = "source" | "target";

const SIDES = {
  source: { name: "原文语言", automatic: "自动检测", filterName: "搜索原文语言" },
  target: { name: "译为", automatic: "自动选择", filterName: "搜索目标语言" },
} as const;

type Props = {
  side: PickerSide;
  /** The language chosen by hand; "" = automatic. */
  chosen: string;
  /** What "automatic" resolves to now, when known. */
  automatic: string | null;
  languages: readonly Language[];
  onChoose: (tag: string) => void;
  /** Where the open list's lower edge lies, for a window that must grow to show it (null: closed). */
  onListBottom?: (bottom: number | null) => void;
};

type Entry = Readonly<{ tag: string; label: string; automatic: boolean }>;

export function LanguagePicker({ side, chosen, automatic, languages, onChoose, onListBottom }: Props) {
  const texts = SIDES[side];
  const [open, setOpen] = useState(false);
  const [filter, setFilter] = useState("");
  const [cursor, setCursor] = useState(0);
  const root = useRef<HTMLDivElement>(null);
  const trigger = useRef<HTMLButtonElement>(null);
  const input = useRef<HTMLInputElement>(null);
  const popup = useRef<HTMLDivElement>(null);
  const listId = useId();

  const entries: readonly Entry[] = useMemo(
    () => [
      { tag: "", label: texts.automatic, automatic: true },
      ...languages.map((language) => ({ tag: language.tag, label: language.name, automatic: false })),
    ],
    [languages, texts.automatic],
  );
  const matches = useMemo(
    () =>
      entries.filter((entry) =>
        entry.automatic
          ? entry.label.toLocaleLowerCase().includes(filter.trim().toLocaleLowerCase())
          : languageMatches({ tag: entry.tag, name: entry.label }, filter, intlLanguageNames),
      ),
    [entries, filter],
  );

  const show = () => {
    setFilter("");
    setCursor(Math.max(0, entries.findIndex((entry) => entry.tag === chosen)));
    setOpen(true);
  };
  const close = (refocus: boolean) => {
    setOpen(false);
    if (refocus) trigger.current?.focus();
  };
  const choose = (entry: Entry) => {
    close(true);
    onChoose(entry.tag);
  };

  // Focus moves in the same task as the list appears, so keys typed right
  // after the one that opened it land in the filter.
  useLayoutEffect(() => {
    if (open) input.current?.focus();
  }, [open]);

  useEffect(() => {
    if (!open) return;
    const outside = (event: PointerEvent) => {
      if (!root.current?.contains(event.target as Node)) close(false);
    };
    document.addEventListener("pointerdown", outside, true);
    return () => document.removeEventListener("pointerdown", outside, true);
  }, [open]);

  // The list hangs below the trigger; the window has to be tall enough to show it.
  useEffect(() => {
    const box = open ? popup.current?.getBoundingClientRect() : undefined;
    onListBottom?.(box ? box.bottom + window.scrollY : null);
  }, [open, matches.length]);

  useEffect(() => {
    if (open) popup.current?.querySelector(`[data-cursor="true"]`)?.scrollIntoView({ block: "nearest" });
  }, [open, cursor, filter]);

  const onFilterKey = (event: KeyboardEvent) => {
    if (event.isComposing || event.keyCode === 229) return;
    const at = Math.min(cursor, matches.length - 1);
    switch (event.key) {
      case "ArrowDown":
        event.preventDefault();
        setCursor(Math.min(matches.length - 1, at + 1));
        break;
      case "ArrowUp":
        event.preventDefault();
        setCursor(Math.max(0, at - 1));
        break;
      case "Enter": {
        event.preventDefault();
        const entry = matches[at];
        if (entry) choose(entry);
        break;
      }
      case "Escape":
        event.preventDefault();
        event.stopPropagation();
        close(true);
        break;
    }
  };

  const face = pickerFace(chosen, automatic, texts);
  const automaticName = automatic === null ? null : languageName(automatic);
  const at = Math.min(cursor, matches.length - 1);
  const optionId = (index: number) => `${listId}-${index}`;

  return (
    <div
      class={styles.picker}
      ref={root}
      data-testid={`${side}-picker`}
      onFocusOut={(event) => {
        if (open && !root.current?.contains(event.relatedTarget as Node | null)) close(false);
      }}
    >
      <button
        type="button"
        ref={trigger}
        class={styles.trigger}
        aria-label={texts.name}
        title={face.tooltip}
        aria-haspopup="listbox"
        aria-expanded={open}
        data-value={chosen}
        onClick={() => (open ? close(false) : show())}
        onKeyDown={(event) => {
          if (event.key === "ArrowDown" && !open) {
            event.preventDefault();
            show();
          }
        }}
      >
        <Flag tag={face.tag} />
        <span class={styles.triggerLabel}>{face.label}</span>
        <ChevronDown class={styles.chevron} size={14} aria-hidden="true" />
      </button>
      {open && (
        <div
          class={styles.popup}
          ref={popup}
          data-side={side}
          // A press on an entry would take the focus from the filter to the
          // page, and the picker would close before the click could land:
          // the focus stays in the filter while the pointer works the list.
          onMouseDown={(event) => {
            if (event.target !== input.current) event.preventDefault();
          }}
        >
          <label class={styles.filter}>
            <Search size={14} aria-hidden="true" class={styles.filterIcon} />
            <input
              ref={input}
              type="text"
              role="combobox"
              aria-label={texts.filterName}
              aria-controls={listId}
              aria-expanded="true"
              aria-autocomplete="list"
              aria-activedescendant={at >= 0 ? optionId(at) : undefined}
              placeholder="搜索语言"
              value={filter}
              onInput={(event) => {
                setFilter(event.currentTarget.value);
                setCursor(0);
              }}
              onKeyDown={onFilterKey}
            />
          </label>
          <ul class={styles.list} id={listId} role="listbox" aria-label={texts.name}>
            {matches.map((entry, index) => {
              const selected = entry.tag === chosen;
              return (
                <li
                  key={entry.tag}
                  id={optionId(index)}
                  role="option"
                  class={styles.option}
                  aria-selected={selected}
                  data-cursor={index === at ? "true" : undefined}
                  data-tag={entry.tag}
                  onPointerMove={() => index !== at && setCursor(index)}
                  onClick={() => choose(entry)}
                >
                  <Flag tag={entry.automatic ? null : entry.tag} />
                  <span class={styles.optionLabel}>{entry.label}</span>
                  {entry.automatic && automaticName !== null && (
                    <span class={styles.automatic}>{automaticName}</span>
                  )}
                  {selected && <Check class={styles.check} size={14} aria-hidden="true" />}
                </li>
              );
            })}
          </ul>
          {matches.length === 0 && <p class={styles.empty}>没有匹配的语言，试试名称或代码。</p>}
        </div>
      )}
    </div>
  );
}
