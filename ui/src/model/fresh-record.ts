// SPDX-License-Identifier: MIT
// A record that the program owns and a window shows and saves whole (the
// preferences). Reads refresh it now and then (on focus, say), and another
// window may store it meanwhile; a change must be built on the freshest
// record, never on one that a read still running is about to replace, nor on
// one that an earlier save is still changing.

/** What the window shows: the last good record, and the code of a read that failed since (else null). */
export type RecordView<T> = Readonly<{ record: T; loaded: boolean; error: string | null }>;

export type RecordAccess<T> = Readonly<{
  /** Reads the stored record; rejects with an error code. */
  read: () => Promise<T>;
  /** Stores the whole record; rejects with an error code. */
  write: (record: T) => Promise<unknown>;
}>;

export class FreshRecord<T> {
  private latestRead = 0;
  private reading: Promise<void> = Promise.resolve();
  private saving: Promise<unknown> = Promise.resolve();

  /** `show` gets every change of what the window should show; `view` is what it shows first (the fallback). */
  constructor(
    private readonly access: RecordAccess<T>,
    private readonly show: (view: RecordView<T>) => void,
    private view: RecordView<T>,
  ) {}

  /** Reads the record again. Never rejects; of overlapping reads, the last one started decides. */
  read(): Promise<void> {
    const read = ++this.latestRead;
    const done = this.access.read().then(
      (record) => {
        if (read === this.latestRead) this.set({ record, loaded: true, error: null });
      },
      (code) => {
        // A failed refresh keeps showing the last good record beside the error.
        if (read === this.latestRead) this.set({ ...this.view, error: String(code) });
      },
    );
    this.reading = done;
    return done;
  }

  /**
   * Stores `change` applied to the freshest record: after the reads running
   * now and the saves asked for before it. Resolves with the stored record;
   * rejects with the write's error code, or with the read's when the record
   * could never be read (a change built on the fallback would overwrite what
   * is stored with it).
   */
  save(change: (record: T) => T): Promise<T> {
    const saved = this.saving.then(async () => {
      await this.readsSettled();
      if (!this.view.loaded) await this.read();
      if (!this.view.loaded) throw this.view.error ?? "storage_error";
      const record = change(this.view.record);
      await this.access.write(record);
      // Reads that started before the record was stored may answer with the old one.
      this.latestRead++;
      this.set({ record, loaded: true, error: null });
      return record;
    });
    this.saving = saved.catch(() => {});
    return saved;
  }

  /** Waits until no read is running, including reads started while waiting. */
  private async readsSettled(): Promise<void> {
    let awaited: Promise<void>;
    do {
      awaited = this.reading;
      await awaited;
    } while (awaited !== this.reading);
  }

  private set(view: RecordView<T>): void {
    this.view = view;
    this.show(view);
  }
}
