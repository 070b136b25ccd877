// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { FreshRecord, type RecordView } from "./fresh-record";

type Prefs = Readonly<{ first: string; auto: boolean }>;

/** A stored record behind answers that the test releases by hand, as a slow program would. */
function program(stored: Prefs) {
  const pending: { kind: "read" | "write"; settle: () => void }[] = [];
  const writes: Prefs[] = [];
  const later = <T>(kind: "read" | "write", work: () => T): Promise<T> =>
    new Promise((resolve, reject) =>
      pending.push({
        kind,
        settle: () => {
          try {
            resolve(work());
          } catch (code) {
            reject(code);
          }
        },
      }),
    );
  let failReads = false;
  const access = {
    // The answer is what is stored when the program handles the read, i.e. when it is sent.
    read: () => {
      const answer = stored;
      return later("read", () => {
        if (failReads) throw "storage_error";
        return answer;
      });
    },
    write: (record: Prefs) => {
      stored = record;
      writes.push(record);
      return later("write", () => null);
    },
  };
  return {
    access,
    writes,
    storeElsewhere: (record: Prefs) => (stored = record),
    failReads: (fail: boolean) => (failReads = fail),
    /** Answers the oldest request still waiting of that kind, then lets the promises run on. */
    answer: async (kind: "read" | "write") => {
      await flush();
      const index = pending.findIndex((request) => request.kind === kind);
      expect(index, `a ${kind} is waiting`).toBeGreaterThanOrEqual(0);
      pending.splice(index, 1)[0]!.settle();
      await flush();
    },
    waiting: (kind: "read" | "write") => pending.filter((request) => request.kind === kind).length,
  };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));
const FALLBACK: Prefs = { first: "zh-Hans", auto: false };

function keeper(stored: Prefs) {
  const fake = program(stored);
  const shown: RecordView<Prefs>[] = [];
  const record = new FreshRecord<Prefs>(fake.access, (view) => shown.push(view), {
    record: FALLBACK,
    loaded: false,
    error: null,
  });
  return { fake, record, shown: () => shown.at(-1) };
}

describe("FreshRecord", () => {
  it("a change made while a focus read runs is built on that read's record", async () => {
    const { fake, record, shown } = keeper({ first: "zh-Hans", auto: false });
    record.read();
    await fake.answer("read");
    // Another window stores a new first language; this one gains focus and reads.
    fake.storeElsewhere({ first: "en", auto: false });
    record.read();
    const saved = record.save((prefs) => ({ ...prefs, auto: true }));
    await flush();
    expect(fake.waiting("write"), "the save waits for the read").toBe(0);
    await fake.answer("read");
    await fake.answer("write");
    await expect(saved).resolves.toEqual({ first: "en", auto: true });
    expect(fake.writes).toEqual([{ first: "en", auto: true }]);
    expect(shown()).toEqual({ record: { first: "en", auto: true }, loaded: true, error: null });
  });

  it("a save asked for while another is stored builds on the first one's record", async () => {
    const { fake, record } = keeper({ first: "zh-Hans", auto: false });
    record.read();
    await fake.answer("read");
    const first = record.save((prefs) => ({ ...prefs, auto: true }));
    const second = record.save((prefs) => ({ ...prefs, first: "ja" }));
    await flush();
    await fake.answer("write");
    await fake.answer("write");
    await Promise.all([first, second]);
    expect(fake.writes).toEqual([
      { first: "zh-Hans", auto: true },
      { first: "ja", auto: true },
    ]);
  });

  it("a read sent before a save was stored cannot bring the old record back", async () => {
    const { fake, record, shown } = keeper({ first: "zh-Hans", auto: false });
    record.read();
    await fake.answer("read");
    const saved = record.save((prefs) => ({ ...prefs, auto: true }));
    await flush();
    // Focus arrives while the write is on its way; the program answers the read first.
    record.read();
    await fake.answer("write");
    await saved;
    await fake.answer("read");
    // The save's own "settings-changed" read comes in behind it and shows it.
    expect(shown()?.record).toEqual({ first: "zh-Hans", auto: true });
  });

  it("a failed refresh keeps the last good record beside the error", async () => {
    const { fake, record, shown } = keeper({ first: "en", auto: false });
    record.read();
    await fake.answer("read");
    fake.failReads(true);
    record.read();
    await fake.answer("read");
    expect(shown()).toEqual({ record: { first: "en", auto: false }, loaded: true, error: "storage_error" });
  });

  it("never stores a change built on the fallback: it reads first, and refuses when it cannot", async () => {
    const { fake, record } = keeper({ first: "fr", auto: true });
    fake.failReads(true);
    record.read();
    await fake.answer("read");
    const refused = record.save((prefs) => ({ ...prefs, first: "ja" }));
    await fake.answer("read");
    await expect(refused).rejects.toBe("storage_error");
    expect(fake.writes).toEqual([]);

    fake.failReads(false);
    const saved = record.save((prefs) => ({ ...prefs, first: "ja" }));
    await fake.answer("read");
    await fake.answer("write");
    await expect(saved).resolves.toEqual({ first: "ja", auto: true });
  });

  it("a refused write shows nothing new and does not hold up the next save", async () => {
    const shown: RecordView<Prefs>[] = [];
    let refuse = true;
    const record = new FreshRecord<Prefs>(
      { read: () => Promise.resolve({ first: "en", auto: false }), write: () => (refuse ? Promise.reject("shortcut_conflict") : Promise.resolve()) },
      (view) => shown.push(view),
      { record: { first: "en", auto: false }, loaded: true, error: null },
    );
    await expect(record.save((prefs) => ({ ...prefs, auto: true }))).rejects.toBe("shortcut_conflict");
    expect(shown).toEqual([]);
    refuse = false;
    await expect(record.save((prefs) => ({ ...prefs, first: "ja" }))).resolves.toEqual({ first: "ja", auto: false });
  });
});
