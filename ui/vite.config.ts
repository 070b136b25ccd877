// SPDX-License-Identifier: MIT
import { defineConfig } from "vitest/config";
import preact from "@preact/preset-vite";

// The program embeds the build output and serves it under fixed names, so the
// build gives index.html, assets/index.js and assets/index.css for the entry,
// and one script and stylesheet named after each view it loads later: no
// hashes, no inline script (the page's content security policy forbids it).
export default defineConfig({
  plugins: [preact()],
  base: "./",
  build: {
    target: "es2022",
    emptyOutDir: true,
    cssCodeSplit: true,
    modulePreload: false,
    // Small images and fonts become data: addresses, which the policy allows.
    assetsInlineLimit: 100_000,
    rolldownOptions: {
      output: {
        entryFileNames: "assets/index.js",
        // What several views share goes in "shared"; the bundler numbers any second one.
        chunkFileNames: (chunk) => `assets/${viewName(chunk.facadeModuleId) ?? "shared"}.js`,
        // A stylesheet comes from the entry or a view; one from neither is what the views share.
        assetFileNames: (asset) =>
          asset.names.some((name) => name.endsWith(".css")) && asset.originalFileNames.length === 0
            ? "assets/shared.css"
            : "assets/[name][extname]",
      },
    },
  },
  test: {
    include: ["src/**/*.test.ts"],
    environment: "node",
  },
});

/** A view loaded on its own is named after its folder: views/panel/index.tsx gives "panel". */
function viewName(module: string | null): string | null {
  return module?.match(/\/views\/(?:[^/]+\/)*([^/]+)\/index\.tsx$/)?.[1] ?? null;
}
