// SPDX-License-Identifier: MIT
// The panel window follows the height of its content. Small changes are
// reported at once; larger ones glide over 210 ms with a cubic ease-out, one
// report per frame, so the window never jumps when results arrive.

export const PANEL_HEIGHT_CAP = 600;
export const RESIZE_MS = 210;
/** Below this many pixels an animation would only flicker. */
export const INSTANT_CHANGE = 3;

/** The height to report for a content height: capped and whole. */
export function panelHeight(contentHeight: number): number {
  return Math.round(Math.min(PANEL_HEIGHT_CAP, contentHeight));
}

export function easeOutCubic(progress: number): number {
  const rest = 1 - Math.min(1, Math.max(0, progress));
  return 1 - rest * rest * rest;
}

/** The height `elapsed` ms into a resize from `from` to `to`. */
export function heightAt(from: number, to: number, elapsed: number): number {
  return Math.round(from + (to - from) * easeOutCubic(elapsed / RESIZE_MS));
}

/** The page's frame clock, passed in so that the reporter runs in virtual time under test. */
export interface FrameClock {
  now(): number;
  requestFrame(callback: (time: number) => void): number;
  cancelFrame(handle: number): void;
}

type Animation = { from: number; to: number; start: number; frame: number };

export class PanelHeightReporter {
  private reported: number | null = null;
  private animation: Animation | null = null;

  constructor(
    private readonly send: (height: number) => void,
    private readonly clock: FrameClock,
  ) {}

  /**
   * Takes a new content height. `instant` is set while a disclosure animates
   * (its own animation already moves the content) and under reduced motion.
   * The first report and changes under 3 pixels go out at once.
   */
  update(contentHeight: number, instant: boolean): void {
    const target = panelHeight(contentHeight);
    if (this.animation?.to === target) return;
    this.stop();
    const current = this.reported;
    if (target === current) return;
    if (current === null || instant || Math.abs(target - current) < INSTANT_CHANGE) {
      this.report(target);
      return;
    }
    const animation: Animation = { from: current, to: target, start: this.clock.now(), frame: 0 };
    this.animation = animation;
    animation.frame = this.clock.requestFrame((time) => this.step(animation, time));
  }

  /** Stops a running animation where it is. */
  stop(): void {
    if (this.animation) this.clock.cancelFrame(this.animation.frame);
    this.animation = null;
  }

  private step(animation: Animation, time: number): void {
    if (this.animation !== animation) return;
    const elapsed = time - animation.start;
    this.report(heightAt(animation.from, animation.to, elapsed));
    if (elapsed >= RESIZE_MS) {
      this.animation = null;
      return;
    }
    animation.frame = this.clock.requestFrame((next) => this.step(animation, next));
  }

  private report(height: number): void {
    if (height === this.reported) return;
    this.reported = height;
    this.send(height);
  }
}
