// The shared table of saved names, which the native rule reads too, and what only a page meets.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { savedFileName, shownText } from "./index";

interface SavedNameVector {
  case: string;
  stored: string;
  saved: string;
}

const table = JSON.parse(
  readFileSync(resolve(import.meta.dirname, "../../tests/vectors/saved_names.json"), "utf8"),
) as { savedNames: SavedNameVector[] };

describe("savedFileName", () => {
  it.each(table.savedNames)("$case", ({ stored, saved }) => {
    expect(savedFileName(stored)).toBe(saved);
  });

  it("shortens by UTF-8 bytes, keeping extensions and whole characters", () => {
    const accented = savedFileName("é".repeat(200) + ".pdf.hcipher");
    expect(new TextEncoder().encode(accented).length).toBeLessThanOrEqual(255);
    expect(accented).toBe("é".repeat(121) + ".pdf.hcipher");
    // A cut that would end in dots or spaces loses them.
    expect(savedFileName("a".repeat(100) + " . ".repeat(60) + ".txt")).toBe(
      "a".repeat(100) + ".txt",
    );
  });

  it("reads a lone surrogate as U+FFFD, as its UTF-8 would be", () => {
    expect(savedFileName("a\ud800b.txt")).toBe("a\ufffdb.txt");
  });
});

describe("shownText", () => {
  it("keeps a type's slash but not its controls", () => {
    expect(shownText("application/pdf\u202e\u009b\n")).toBe("application/pdf___");
  });
});
