// SPDX-License-Identifier: MIT
// Fans each incoming event out to the listeners of its name.

import type { EventHandler } from "./transport";

export class EventHub {
  private readonly listeners = new Map<string, Set<EventHandler>>();

  /** onFirstListener runs once per name, when that name first gets a listener. */
  constructor(private readonly onFirstListener: (event: string) => void = () => {}) {}

  /** Adds a listener; the returned function removes exactly this subscription. */
  listen(event: string, handler: EventHandler): () => void {
    const set = this.listeners.get(event) ?? this.addName(event);
    // Wrapping makes two subscriptions of one handler independent of each other.
    const subscription: EventHandler = (payload) => handler(payload);
    set.add(subscription);
    return () => {
      set.delete(subscription);
    };
  }

  private addName(event: string): Set<EventHandler> {
    const set = new Set<EventHandler>();
    this.listeners.set(event, set);
    this.onFirstListener(event);
    return set;
  }

  /** Delivers to every current listener; one throwing listener does not starve the others. */
  emit(event: string, payload: unknown): void {
    for (const handler of [...(this.listeners.get(event) ?? [])]) {
      try {
        handler(payload);
      } catch (error) {
        console.error(`listener of "${event}" failed`, error);
      }
    }
  }
}
