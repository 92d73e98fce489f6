import { resolve } from "node:path";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vitest/config";

const uiRoot = resolve(import.meta.dirname, "ui");

export default defineConfig({
  root: uiRoot,
  base: "/",
  plugins: [react(), tailwindcss()],
  build: {
    outDir: resolve(import.meta.dirname, "build/ui-dist"),
    emptyOutDir: true,
    // Fonts and images stay separate files so the shell can serve each with its own type.
    assetsInlineLimit: 0,
    rollupOptions: {
      input: {
        index: resolve(uiRoot, "index.html"),
        privacy: resolve(uiRoot, "privacy.html"),
      },
    },
  },
  test: {
    root: import.meta.dirname,
    include: ["ui/**/*.test.{ts,tsx}"],
    environment: "node",
  },
});
