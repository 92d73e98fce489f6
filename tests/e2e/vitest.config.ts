import { resolve } from "node:path";
import { defineConfig } from "vitest/config";

// End-to-end tests drive the built page in a headless Chromium; `make ui` builds it first.
export default defineConfig({
  test: {
    root: resolve(import.meta.dirname, "../.."),
    include: ["tests/e2e/**/*.e2e.test.ts"],
    environment: "node",
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // One browser at a time: the machine has two cores and PBKDF2 runs in the page.
    fileParallelism: false,
  },
});
