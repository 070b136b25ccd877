// SPDX-License-Identifier: MIT
import { defineConfig } from "vitest/config";
import preact from "@preact/preset-vite";

// The program embeds the build output and serves it under fixed names, so the
// build must always give exactly index.html, assets/index.js and
// assets/index.css: no hashes, no split chunks, no inline script (the page's
// content security policy forbids it).
export default defineConfig({
  plugins: [preact()],
  base: "./",
  build: {
    target: "es2022",
    emptyOutDir: true,
    cssCodeSplit: false,
    modulePreload: false,
    // Small images and fonts become data: addresses, which the policy allows.
    assetsInlineLimit: 100_000,
    rolldownOptions: {
      output: {
        entryFileNames: "assets/index.js",
        chunkFileNames: "assets/index.js",
        assetFileNames: (asset) =>
          asset.names.some((name) => name.endsWith(".css"))
            ? "assets/index.css"
            : "assets/[name][extname]",
        codeSplitting: false,
      },
    },
  },
  test: {
    include: ["src/**/*.test.ts"],
    environment: "node",
  },
});
