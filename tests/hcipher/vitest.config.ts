import { resolve } from "node:path";
import { defineConfig } from "vitest/config";

// The hcipher program as its users run it; `make shell` builds it first.
export default defineConfig({
  test: {
    root: resolve(import.meta.dirname, "../.."),
    include: ["tests/hcipher/**/*.test.ts"],
    environment: "node",
    testTimeout: 60_000,
  },
});
