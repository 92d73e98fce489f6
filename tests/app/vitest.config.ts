import { resolve } from "node:path";
import { defineConfig } from "vitest/config";

// Tests of the real program in a real window under Xvfb; `make shell` builds it first.
export default defineConfig({
  test: {
    root: resolve(import.meta.dirname, "../.."),
    include: ["tests/app/**/*.test.ts"],
    environment: "node",
    testTimeout: 90_000,
    hookTimeout: 60_000,
    // One program at a time: the machine has two cores and each run starts WebKit's processes.
    fileParallelism: false,
  },
});
