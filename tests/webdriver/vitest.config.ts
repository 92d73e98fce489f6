import { resolve } from "node:path";
import { defineConfig } from "vitest/config";

// The real program driven through WebKit's WebDriver under Xvfb; `make shell` builds it first.
export default defineConfig({
  test: {
    root: resolve(import.meta.dirname, "../.."),
    include: ["tests/webdriver/**/*.test.ts"],
    environment: "node",
    testTimeout: 120_000,
    hookTimeout: 60_000,
    // One program at a time: the machine has two cores and each run starts WebKit's processes.
    fileParallelism: false,
  },
});
