import fc from "fast-check";
import { afterEach, describe, expect, it, vi } from "vitest";
import { nodeKey, openBytes } from "../../tests/vectors/nodeCipher";
import { encodeContainerMetadata } from "./containerMetadata";
import {
  decryptContainer,
  EngineError,
  encryptFileToContainer,
  openContainerBytes,
  readFileToSeal,
  sealInnerPlaintext,
} from "./index";

const PASSWORD = "quay-side 7 ñ";
const TOO_SMALL = "The file is too small to be a valid Harbor Cipher file.";
const BAD_SIGNATURE = "Invalid file signature. This file was not encrypted by Harbor Cipher.";
const DECRYPTION_FAILED = "Incorrect password or corrupted file. Failed to decrypt the file.";

async function bytesOf(blob: Blob): Promise<Buffer> {
  return Buffer.from(await blob.arrayBuffer());
}

/** Reads a container with Node's crypto: the header fields and the opened inner plaintext. */
async function openWithNode(container: Blob) {
  const bytes = await bytesOf(container);
  const salt = bytes.subarray(13, 29);
  const iv = bytes.subarray(29, 41);
  return {
    signature: bytes.subarray(0, 12).toString("latin1"),
    version: bytes[12],
    salt,
    iv,
    inner: openBytes(nodeKey(PASSWORD, salt), iv, bytes.subarray(41)),
  };
}

function innerOf(metadataJson: string, content: Uint8Array): Buffer {
  const metadata = Buffer.from(metadataJson, "utf8");
  const length = Buffer.alloc(4);
  length.writeUInt32BE(metadata.length);
  return Buffer.concat([length, metadata, content]);
}

async function failureOf(promise: Promise<unknown>): Promise<string> {
  try {
    await promise;
    return "no failure";
  } catch (error) {
    return error instanceof EngineError ? error.message : `not an engine error: ${String(error)}`;
  }
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe("encryptFileToContainer", () => {
  it("makes 107 bytes of an empty one-letter file without a type, which Node's crypto opens", async () => {
    const container = await encryptFileToContainer(new File([], "a"), PASSWORD);
    expect(container.size).toBe(107);
    expect(container.type).toBe("application/octet-stream");
    const opened = await openWithNode(container);
    expect(opened.signature).toBe("HARBORCIPHER");
    expect(opened.version).toBe(1);
    expect(opened.inner).toEqual(
      innerOf('{"name":"a","type":"application/octet-stream"}', new Uint8Array()),
    );
    expect(opened.inner.readUInt32BE(0)).toBe(46);

    const restored = await decryptContainer(container, PASSWORD);
    expect(restored.fileName).toBe("a");
    expect(restored.mimeType).toBe("application/octet-stream");
    expect(restored.fileBlob.type).toBe("application/octet-stream");
    expect(restored.fileBlob.size).toBe(0);
  });

  it.each([
    ["quotation marks and reverse solidi", 'say "hi" \\ bye', '"say \\"hi\\" \\\\ bye"'],
    ["named control escapes", "\b\t\n\f\r", '"\\b\\t\\n\\f\\r"'],
    [
      "other controls in lower-case \\u form",
      "\u0000\u0001\u001f\u007f",
      '"\\u0000\\u0001\\u001f\u007f"',
    ],
    ["solidus, non-ASCII letters, pictographs", "a/ñandú 😀\u2028.txt", '"a/ñandú 😀\u2028.txt"'],
  ])(
    "stores a name with %s in the shortest escapes and restores it exactly",
    async (_, name, json) => {
      const content = new Uint8Array([1, 2, 3]);
      const container = await encryptFileToContainer(
        new File([content], name, { type: "text/plain" }),
        PASSWORD,
      );
      expect((await openWithNode(container)).inner).toEqual(
        innerOf(`{"name":${json},"type":"text/plain"}`, content),
      );
      const restored = await decryptContainer(container, PASSWORD);
      expect(restored.fileName).toBe(name);
      expect(await bytesOf(restored.fileBlob)).toEqual(Buffer.from(content));
    },
  );

  it("escapes an unpaired surrogate, which only a name from elsewhere than a File can hold", () => {
    expect(Buffer.from(encodeContainerMetadata({ name: "x\udc00y", type: "a/b" })).toString()).toBe(
      '{"name":"x\\udc00y","type":"a/b"}',
    );
  });

  it("draws a new salt and IV for every container", async () => {
    const file = new File(["same"], "same.txt");
    const [first, second] = await Promise.all([
      encryptFileToContainer(file, PASSWORD),
      encryptFileToContainer(file, PASSWORD),
    ]);
    const header = async (blob: Blob) => (await bytesOf(blob)).subarray(13, 41);
    const [a, b] = [await header(first), await header(second)];
    expect(a.subarray(0, 16).equals(b.subarray(0, 16))).toBe(false);
    expect(a.subarray(16).equals(b.subarray(16))).toBe(false);
  });

  it("round-trips any file with its name and type", async () => {
    const types = fc.constantFrom("", "text/plain", "Image/PNG", "application/x-thing; v=1");
    const name = fc.string({ unit: "binary", minLength: 1, maxLength: 24 });
    await fc.assert(
      fc.asyncProperty(
        fc.uint8Array({ maxLength: 2000 }),
        name,
        types,
        async (bytes, fileName, type) => {
          const file = new File([bytes], fileName, { type });
          const restored = await decryptContainer(
            await encryptFileToContainer(file, PASSWORD),
            PASSWORD,
          );
          const storedType = file.type || "application/octet-stream";
          expect(await bytesOf(restored.fileBlob)).toEqual(Buffer.from(bytes));
          // File names are USV strings, so the platform has already replaced unpaired surrogates.
          expect(restored.fileName).toBe(file.name);
          expect(restored.mimeType).toBe(storedType);
          expect(restored.fileBlob.type).toBe(storedType.toLowerCase());
        },
      ),
      { numRuns: 10 },
    );
  });
});

describe("decryptContainer", () => {
  it("answers each single changed byte by the field it falls in", async () => {
    const container = await bytesOf(await encryptFileToContainer(new File([], "a"), PASSWORD));
    const offsets = [...container.keys()];
    const observed = await Promise.all(
      offsets.map((offset) => {
        const changed = Buffer.from(container);
        changed[offset]! ^= 0x01;
        return failureOf(decryptContainer(new Blob([changed]), PASSWORD));
      }),
    );
    const expected = offsets.map((offset) =>
      offset < 12
        ? BAD_SIGNATURE
        : offset === 12
          ? "Unsupported file version: 0"
          : DECRYPTION_FAILED,
    );
    expect(observed).toEqual(expected);
  });

  it("answers any truncation or extension with the size or decryption message", async () => {
    const container = await bytesOf(
      await encryptFileToContainer(new File([new Uint8Array(300).fill(9)], "n.bin"), PASSWORD),
    );
    const cut = fc
      .nat(container.length - 1)
      .map((length) => new Uint8Array(container.subarray(0, length)));
    const extended = fc
      .uint8Array({ minLength: 1, maxLength: 20 })
      .map((tail) => new Uint8Array(Buffer.concat([container, tail])));
    await fc.assert(
      fc.asyncProperty(fc.oneof(cut, extended), async (bytes) => {
        const message = await failureOf(decryptContainer(new Blob([bytes]), PASSWORD));
        expect(message).toBe(bytes.length < 41 ? TOO_SMALL : DECRYPTION_FAILED);
      }),
      { numRuns: 25 },
    );
  });

  it.each([
    ["an empty file", new Uint8Array(), TOO_SMALL],
    ["40 bytes", Buffer.concat([Buffer.from("HARBORCIPHER\u0001"), Buffer.alloc(27)]), TOO_SMALL],
    [
      "a plain text file",
      Buffer.from("Plain words in a file named like a container, no more."),
      BAD_SIGNATURE,
    ],
    [
      "version 0",
      Buffer.concat([Buffer.from("HARBORCIPHER\u0000"), Buffer.alloc(60)]),
      "Unsupported file version: 0",
    ],
    [
      "version 2",
      Buffer.concat([Buffer.from("HARBORCIPHER\u0002"), Buffer.alloc(60)]),
      "Unsupported file version: 2",
    ],
    [
      "version 200",
      Buffer.concat([Buffer.from("HARBORCIPHER"), Buffer.from([200]), Buffer.alloc(60)]),
      "Unsupported file version: 200",
    ],
  ])("rejects %s at once, without deriving a key", async (_, bytes, message) => {
    const deriveKey = vi.spyOn(globalThis.crypto.subtle, "deriveKey");
    expect(await failureOf(decryptContainer(new Blob([bytes]), PASSWORD))).toBe(message);
    expect(deriveKey).not.toHaveBeenCalled();
  });
});

describe("a file whose content no longer matches its size", () => {
  /**
   * A file that claims `claimed` bytes while its content is now `actual` bytes long: a slice
   * gives what the file holds there, and the last one reads on to the file's current end.
   */
  function changedFile(claimed: number, actual: number): File {
    const file = new File([new Uint8Array(claimed)], "changed.bin");
    const content = new Blob([new Uint8Array(actual)]);
    Object.defineProperty(file, "slice", {
      value: (start: number, end: number) => content.slice(start, end < claimed ? end : actual),
    });
    return file;
  }

  it.each([
    ["encrypting a shorter", () => encryptFileToContainer(changedFile(100, 60), PASSWORD)],
    ["encrypting a longer", () => encryptFileToContainer(changedFile(100, 140), PASSWORD)],
    ["decrypting a shorter", () => decryptContainer(changedFile(100, 60), PASSWORD)],
    ["decrypting a longer", () => decryptContainer(changedFile(100, 140), PASSWORD)],
  ])("fails %s one rather than using a partly filled buffer", async (_, operation) => {
    await expect(operation()).rejects.toMatchObject({
      name: "NotReadableError",
      message: "The file changed while it was being read.",
    });
  });
});

describe("the bytes handed to the platform", () => {
  /** Records the buffers given up, each checked to be given only after the platform call. */
  function recordGivenUp(call: "encrypt" | "decrypt") {
    const platform = vi.spyOn(globalThis.crypto.subtle, call);
    const given: ArrayBuffer[] = [];
    // Node has no ArrayBuffer transfer; this one records, and leaves the bytes as they are.
    Object.defineProperty(ArrayBuffer.prototype, "transfer", {
      configurable: true,
      value(this: ArrayBuffer) {
        expect(platform).toHaveBeenCalledTimes(1);
        given.push(this);
        return new ArrayBuffer(0);
      },
    });
    return given;
  }

  afterEach(() => {
    Reflect.deleteProperty(ArrayBuffer.prototype, "transfer");
  });

  it("are given up once the platform has its copy, so a file is not held twice", async () => {
    const content = new Uint8Array([5, 6, 7]);
    const inner = await readFileToSeal(new File([content], "n.bin"));
    const sealedGiven = recordGivenUp("encrypt");
    const [header, body] = await sealInnerPlaintext(inner, PASSWORD);
    expect(sealedGiven).toHaveLength(1);
    expect(sealedGiven[0]).toBe(inner.buffer);
    vi.restoreAllMocks();

    const container = new Uint8Array(Buffer.concat([header, body]));
    const openedGiven = recordGivenUp("decrypt");
    const opened = await openContainerBytes(container, PASSWORD);
    expect(openedGiven).toHaveLength(1);
    expect(openedGiven[0]).toBe(container.buffer);
    expect([...opened.content]).toEqual([5, 6, 7]);
  });
});
