// SPDX-License-Identifier: MIT
// Captures for the page's capture tests: pictures drawn by Chromium's canvas,
// held through the development host as if the user had just selected them.
import assert from "node:assert/strict";

/**
 * A PNG of dark `lines` on white, `size` pixels high each, drawn in `page`
 * (any page of the session) so the fonts are the ones the browser has.
 */
export async function textPicture(page, lines, { width = 480, size = 30 } = {}) {
  const base64 = await page.evaluate(
    async ([lines, width, size]) => {
      const canvas = new OffscreenCanvas(width, Math.round(lines.length * size * 1.6 + size));
      const context = canvas.getContext("2d");
      context.fillStyle = "#ffffff";
      context.fillRect(0, 0, canvas.width, canvas.height);
      context.fillStyle = "#111111";
      context.font = `${size}px "DejaVu Sans", sans-serif`;
      context.textBaseline = "top";
      lines.forEach((line, i) => context.fillText(line, size * 0.6, size * 0.5 + i * size * 1.6));
      const bytes = new Uint8Array(await (await canvas.convertToBlob({ type: "image/png" })).arrayBuffer());
      let binary = "";
      for (const byte of bytes) binary += String.fromCharCode(byte);
      return btoa(binary);
    },
    [lines, width, size],
  );
  return Buffer.from(base64, "base64");
}

/** Makes `png` the capture the next `start_capture` answers with, chosen with `entry`; gives its id. */
export async function holdCapture(devserver, png, entry = "select") {
  const response = await fetch(`${devserver.origin}capture?entry=${encodeURIComponent(entry)}`, {
    method: "POST",
    headers: { Authorization: `Bearer ${devserver.token}`, "Content-Type": "image/png" },
    body: png,
  });
  const body = await response.json();
  assert.equal(response.status, 200, `holding the capture answered ${response.status} ${body.error}`);
  return body.imageId;
}
