// The shared vectors, made by Node's own crypto module, read through the engine.
import { readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { buildVectors, type VectorIndex } from "../../tests/vectors/buildVectors";
import { decryptContainer, decryptTextBlock, savedFileName } from "./index";

const directory = resolve(import.meta.dirname, "../../tests/vectors");
const index = JSON.parse(readFileSync(join(directory, "index.json"), "utf8")) as VectorIndex;
const read = (file: string) => readFileSync(join(directory, file));

/** Matches an engine failure of the vector's kind with exactly its message. */
function failureLike(vector: { error?: string; kind?: string }) {
  return expect.objectContaining({ name: "EngineError", kind: vector.kind, message: vector.error });
}

describe("shared text-block vectors", () => {
  it.each(index.textBlocks)(
    "$file with $password",
    async ({ file, password, text, error, kind }) => {
      const outcome = decryptTextBlock(read(file).toString("utf8"), password);
      if (error === undefined) await expect(outcome).resolves.toBe(text);
      else await expect(outcome).rejects.toThrow(failureLike({ error, kind }));
    },
  );
});

describe("shared container vectors", () => {
  it.each(index.containers)("$file with $password", async (vector) => {
    const outcome = decryptContainer(new Blob([read(vector.file)]), vector.password);
    if (vector.error !== undefined) {
      await expect(outcome).rejects.toThrow(failureLike(vector));
      return;
    }
    const result = await outcome;
    expect(Buffer.from(await result.fileBlob.arrayBuffer()).toString("hex")).toBe(
      vector.contentHex,
    );
    expect(result.fileBlob.type).toBe(vector.blobType);
    expect("fileName" in result ? result.fileName : null).toBe(vector.fileName);
    expect("mimeType" in result ? result.mimeType : null).toBe(vector.mimeType);
    if (result.fileName !== undefined) {
      expect(savedFileName(result.fileName)).toBe(vector.savedName);
    }
  });
});

describe("the committed vectors", () => {
  it("are exactly what the generator makes", () => {
    const { files, index: built } = buildVectors();
    expect(built).toEqual(index);
    for (const [file, bytes] of files) expect(read(file).equals(bytes), file).toBe(true);
  });
});
