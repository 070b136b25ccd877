// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { easeOutCubic, heightAt, PanelHeightReporter, panelHeight, type FrameClock } from "./panel-height";

/** Frames run only when the test says so, at the times it gives. */
class ManualFrames implements FrameClock {
  time = 0;
  private pending = new Map<number, (time: number) => void>();
  private next = 1;
  now() {
    return this.time;
  }
  requestFrame(callback: (time: number) => void) {
    this.pending.set(this.next, callback);
    return this.next++;
  }
  cancelFrame(handle: number) {
    this.pending.delete(handle);
  }
  frame(at: number) {
    this.time = at;
    const due = [...this.pending.values()];
    this.pending.clear();
    for (const callback of due) callback(at);
  }
  get waiting() {
    return this.pending.size;
  }
}

function reporter() {
  const sent: number[] = [];
  const frames = new ManualFrames();
  return { sent, frames, heights: new PanelHeightReporter((height) => sent.push(height), frames) };
}

describe("panel height math", () => {
  it.each([
    [0, 0],
    [0.5, 0.875],
    [1, 1],
    [-1, 0],
    [2, 1],
  ])("easeOutCubic(%d) = %d", (t, value) => {
    expect(easeOutCubic(t)).toBeCloseTo(value);
  });

  it.each([
    [300.4, 300],
    [300.5, 301],
    [599.6, 600],
    [1200, 600],
  ])("content %d reports %d", (content, height) => {
    expect(panelHeight(content)).toBe(height);
  });

  it("a resize starts quickly and settles on its target", () => {
    expect(heightAt(200, 400, 0)).toBe(200);
    expect(heightAt(200, 400, 105)).toBe(375);
    expect(heightAt(200, 400, 210)).toBe(400);
    expect(heightAt(400, 200, 105)).toBe(225);
  });
});

describe("PanelHeightReporter", () => {
  it("sends the first height, small changes and instant changes at once", () => {
    const { sent, frames, heights } = reporter();
    heights.update(250, false);
    heights.update(252.4, false);
    heights.update(252, false);
    heights.update(400, true);
    heights.update(900, true);
    expect(sent).toEqual([250, 252, 400, 600]);
    expect(frames.waiting).toBe(0);
  });

  it("glides over 210 ms, one report per frame, and stops at the target", () => {
    const { sent, frames, heights } = reporter();
    heights.update(200, false);
    frames.time = 1000;
    heights.update(400, false);
    expect(sent).toEqual([200]);
    for (const at of [1016, 1105, 1150, 1210]) frames.frame(at);
    expect(sent).toEqual([200, heightAt(200, 400, 16), 375, heightAt(200, 400, 150), 400]);
    expect(frames.waiting).toBe(0);
  });

  it("a new target mid-way turns from where the window is", () => {
    const { sent, frames, heights } = reporter();
    heights.update(200, false);
    heights.update(400, false);
    frames.frame(105);
    expect(sent.at(-1)).toBe(375);
    heights.update(300, false);
    frames.time = 105;
    frames.frame(105 + 210);
    expect(sent.at(-1)).toBe(300);
    expect(frames.waiting).toBe(0);
  });

  it("the same target while gliding changes nothing; an instant one ends the glide", () => {
    const { sent, frames, heights } = reporter();
    heights.update(200, false);
    heights.update(400, false);
    heights.update(400, false);
    expect(frames.waiting).toBe(1);
    heights.update(320, true);
    expect(frames.waiting).toBe(0);
    expect(sent).toEqual([200, 320]);
  });
});
