import { resolve } from "node:path";
import { defineConfig } from "vitest/config";

// The programs as a user installs them: a staged install and the Debian package, both made from
// the tree `make shell` builds.
export default defineConfig({
  test: {
    root: resolve(import.meta.dirname, "../.."),
    include: ["tests/install/**/*.test.ts"],
    environment: "node",
    testTimeout: 90_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
