import fc from "fast-check";
import { afterEach, describe, expect, it, vi } from "vitest";
import { innerPlaintext, nodeOpenContainer } from "../../tests/vectors/nodeCipher";
import { encodeContainerMetadata, readBlobInto } from "./container";
import {
  decryptContainer,
  EngineError,
  encryptFileToContainer,
  failureMessage,
  FORMAT_VERSION,
  HEADER_LENGTH,
  MAX_INNER_PLAINTEXT,
  openContainer,
  readFileToSeal,
  sealInnerPlaintext,
  SIGNATURE,
  VERSION_OFFSET,
  type EngineErrorKind,
} from "./index";

const PASSWORD = "quay-side 7 ñ";
const TOO_SMALL = failureMessage("tooSmall");
const BAD_SIGNATURE = failureMessage("badSignature");
const DECRYPTION_FAILED = failureMessage("containerOpenFailed");

async function bytesOf(blob: Blob): Promise<Buffer> {
  return Buffer.from(await blob.arrayBuffer());
}

/**
 * Opens a container with Node's crypto under the reference's own layout, which refuses any other
 * signature or version: the header fields and the opened inner plaintext.
 */
async function openWithNode(container: Blob) {
  return nodeOpenContainer(await bytesOf(container), PASSWORD);
}

function innerOf(metadataJson: string, content: Uint8Array): Buffer {
  return innerPlaintext(Buffer.from(metadataJson, "utf8"), content);
}

/** A header's start: the signature and the given version byte, then zeros up to `length`. */
function headerStart(version: number, length: number): Uint8Array<ArrayBuffer> {
  const bytes = new Uint8Array(length);
  bytes.set(Buffer.from(SIGNATURE, "latin1"));
  bytes[VERSION_OFFSET] = version;
  return bytes;
}

async function failureOf(promise: Promise<unknown>): Promise<string> {
  try {
    await promise;
    return "no failure";
  } catch (error) {
    return error instanceof EngineError ? error.message : `not an engine error: ${String(error)}`;
  }
}

async function kindOf(promise: Promise<unknown>): Promise<EngineErrorKind | undefined> {
  return promise.then(
    () => undefined,
    (error: unknown) => (error instanceof EngineError ? error.kind : undefined),
  );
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
    const [a, b] = [await openWithNode(first), await openWithNode(second)];
    expect(a.salt.equals(b.salt)).toBe(false);
    expect(a.iv.equals(b.iv)).toBe(false);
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

  it("refuses a file beyond what one container holds before reading it", async () => {
    // The 46 bytes of metadata and its 4-byte length leave this much for the file.
    const largest = MAX_INNER_PLAINTEXT - 50;
    const sized = (size: number) =>
      Object.defineProperty(new File([], "a"), "size", { value: size }) as File;
    const read = vi.spyOn(Blob.prototype, "slice");
    await expect(readFileToSeal(sized(largest + 1))).rejects.toMatchObject(
      EngineError.of("tooLarge"),
    );
    expect(read).not.toHaveBeenCalled();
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
      offset < VERSION_OFFSET
        ? BAD_SIGNATURE
        : offset === VERSION_OFFSET
          ? failureMessage("unsupportedVersion", FORMAT_VERSION ^ 0x01)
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
        expect(message).toBe(bytes.length < HEADER_LENGTH ? TOO_SMALL : DECRYPTION_FAILED);
      }),
      { numRuns: 25 },
    );
  });

  it.each<[string, Uint8Array<ArrayBuffer>, string, EngineErrorKind]>([
    ["an empty file", new Uint8Array(), TOO_SMALL, "too-small"],
    [
      "a header less one byte",
      headerStart(FORMAT_VERSION, HEADER_LENGTH - 1),
      TOO_SMALL,
      "too-small",
    ],
    [
      "a plain text file",
      Buffer.from("Plain words in a file named like a container, no more."),
      BAD_SIGNATURE,
      "bad-signature",
    ],
    [
      "version 0",
      headerStart(0, HEADER_LENGTH + 20),
      failureMessage("unsupportedVersion", 0),
      "unsupported-version",
    ],
    [
      "version 2",
      headerStart(2, HEADER_LENGTH + 20),
      failureMessage("unsupportedVersion", 2),
      "unsupported-version",
    ],
    [
      "version 200",
      headerStart(200, HEADER_LENGTH + 20),
      failureMessage("unsupportedVersion", 200),
      "unsupported-version",
    ],
  ])("rejects %s at once, without deriving a key", async (_, bytes, message, kind) => {
    const deriveKey = vi.spyOn(globalThis.crypto.subtle, "deriveKey");
    expect(await failureOf(decryptContainer(new Blob([bytes]), PASSWORD))).toBe(message);
    expect(await kindOf(decryptContainer(new Blob([bytes]), PASSWORD))).toBe(kind);
    expect(deriveKey).not.toHaveBeenCalled();
  });

  it("gives a wrong password and damage one kind", async () => {
    const container = await encryptFileToContainer(new File(["x"], "x.txt"), PASSWORD);
    const damaged = new Blob([new Uint8Array(await container.arrayBuffer(), 0, HEADER_LENGTH + 1)]);
    for (const [blob, password] of [
      [container, `${PASSWORD}!`],
      [damaged, PASSWORD],
    ] as const) {
      expect(await kindOf(decryptContainer(blob, password))).toBe("wrong-password-or-corrupt");
    }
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
    const opened = await openContainer(container, PASSWORD);
    expect(openedGiven).toHaveLength(1);
    expect(openedGiven[0]).toBe(container.buffer);
    expect([...opened.content]).toEqual([5, 6, 7]);
  });
});

const MiB = 1024 * 1024;

/** Bytes that differ from one position to the next, so a slice in the wrong place shows. */
function patterned(length: number): Uint8Array<ArrayBuffer> {
  const bytes = new Uint8Array(length);
  for (let i = 0; i < length; i++) bytes[i] = (i * 7 + (i >>> 16)) % 251;
  return bytes;
}

describe("readBlobInto", () => {
  it.each([
    ["an empty blob", 0],
    ["a blob under one slice", 1000],
    ["a blob of several slices and a part", 3 * 16 * MiB + 12_345],
  ])("reads %s to its place in the target, reporting progress up to the whole", async (_, size) => {
    const content = patterned(size);
    const target = new Uint8Array(size + 7).fill(0xee);
    const reports: number[] = [];
    await readBlobInto(new Blob([content]), target, 5, (read, total) => {
      expect(total).toBe(size);
      reports.push(read);
    });
    expect(Buffer.from(target.subarray(5, 5 + size)).equals(Buffer.from(content))).toBe(true);
    expect([...target.subarray(0, 5), ...target.subarray(5 + size)]).toEqual(Array(7).fill(0xee));
    expect(reports).toEqual([...reports].sort((a, b) => a - b));
    expect(reports.at(-1) ?? 0).toBe(size);
  });
});
