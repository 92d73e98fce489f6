import fc from "fast-check";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { nodeKey, openBytes, sealBytes } from "../../tests/vectors/nodeCipher";
import { decryptHexPayload, decryptTextBlock, EngineError, encryptTextBlock } from "./index";

const PASSWORD = "tide & moon 🌊";
const NOT_A_BLOCK = EngineError.of("notABlock");
const MISSING_METADATA = EngineError.of("missingMetadata");
const INVALID_HEX = EngineError.of("invalidHex");
const DECRYPTION_FAILED = EngineError.of("textOpenFailed");
const FIXED_FAILURES = [NOT_A_BLOCK, MISSING_METADATA, INVALID_HEX, DECRYPTION_FAILED];

/** Matches an engine failure of the same kind and message. */
const failureLike = (expected: EngineError) =>
  expect.objectContaining({ name: "EngineError", kind: expected.kind, message: expected.message });

/** What a text comes back as: UTF-8 turns unpaired surrogates into U+FFFD and a leading byte
 * order mark is dropped on reading. */
function restoredForm(text: string): string {
  return Buffer.from(text, "utf8")
    .toString("utf8")
    .replace(/^\ufeff/, "");
}

async function outcomeOf(promise: Promise<string>): Promise<{ text: string } | { error: unknown }> {
  try {
    return { text: await promise };
  } catch (error) {
    return { error };
  }
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe("encryptTextBlock", () => {
  it.each([
    ["an empty text", "", Buffer.alloc(0)],
    ["an ASCII text", "Meet at the harbour at dawn.", Buffer.from("Meet at the harbour at dawn.")],
    [
      "line breaks, outer spaces and non-ASCII",
      "  Grüße 😀\r\n\tzwei ",
      Buffer.from("  Grüße 😀\r\n\tzwei "),
    ],
    ["an unpaired surrogate", "a\ud800b", Buffer.from([0x61, 0xef, 0xbf, 0xbd, 0x62])],
    [
      "a leading byte order mark",
      "\ufeffmarked",
      Buffer.from([0xef, 0xbb, 0xbf, ...Buffer.from("marked")]),
    ],
  ])("writes %s as nine ASCII lines that Node's crypto opens", async (_, text, utf8) => {
    const block = await encryptTextBlock(text, PASSWORD);

    expect(block).toMatch(/^[\x20-\x7e\n]*$/);
    expect(block).toHaveLength(243 + 2 * utf8.length);
    const lines = block.split("\n");
    expect(lines).toHaveLength(9);
    expect(lines.slice(0, 4)).toEqual([
      "-----BEGIN HARBOR CIPHER TEXT-----",
      "Version: 1.0",
      "Algorithm: AES-GCM-256",
      "KDF: PBKDF2-HMAC-SHA256 (100000 iter)",
    ]);
    expect(lines[4]).toMatch(/^Salt: [0-9a-f]{32}$/);
    expect(lines[5]).toMatch(/^IV: [0-9a-f]{24}$/);
    expect(lines[6]).toBe("");
    expect(lines[7]).toMatch(/^[0-9a-f]*$/);
    expect(lines[8]).toBe("-----END HARBOR CIPHER TEXT-----");

    const salt = Buffer.from(lines[4]!.slice(6), "hex");
    const iv = Buffer.from(lines[5]!.slice(4), "hex");
    expect(openBytes(nodeKey(PASSWORD, salt), iv, Buffer.from(lines[7]!, "hex"))).toEqual(utf8);
    await expect(decryptTextBlock(block, PASSWORD)).resolves.toBe(restoredForm(text));
  });

  it("draws a new salt and IV every time", async () => {
    const [first, second] = await Promise.all([
      encryptTextBlock("same", PASSWORD),
      encryptTextBlock("same", PASSWORD),
    ]);
    const headerOf = (block: string) => block.split("\n").slice(4, 6);
    expect(headerOf(first)[0]).not.toBe(headerOf(second)[0]);
    expect(headerOf(first)[1]).not.toBe(headerOf(second)[1]);
  });

  it("round-trips any text", async () => {
    await fc.assert(
      fc.asyncProperty(fc.string({ unit: "binary", maxLength: 200 }), async (text) => {
        const block = await encryptTextBlock(text, PASSWORD);
        expect(await decryptTextBlock(block, PASSWORD)).toBe(restoredForm(text));
      }),
      { numRuns: 12 },
    );
  });
});

describe("decryptTextBlock", () => {
  let block: string;
  const original = "Harbour 🌊 notes\nsecond line";
  beforeAll(async () => {
    block = await encryptTextBlock(original, PASSWORD);
  });

  it.each([
    ["plain text", "Dear harbour master", NOT_A_BLOCK],
    ["an empty text", "   ", NOT_A_BLOCK],
    ["a JSON form with an empty member", '{"salt":"00","iv":"","ciphertext":"00"}', NOT_A_BLOCK],
    [
      "a block without the empty line",
      "-----BEGIN HARBOR CIPHER TEXT-----\nSalt: 00\nIV: 00\n00\n-----END HARBOR CIPHER TEXT-----",
      MISSING_METADATA,
    ],
    [
      "a block with an odd salt",
      "-----BEGIN HARBOR CIPHER TEXT-----\nSalt: 000\nIV: 00\n\n00\n-----END HARBOR CIPHER TEXT-----",
      INVALID_HEX,
    ],
    [
      "a JSON form with an odd sealed text",
      '{"salt":"00","iv":"00","ciphertext":"000"}',
      INVALID_HEX,
    ],
  ])("fails on %s without deriving a key", async (_, input, failure) => {
    const importKey = vi.spyOn(globalThis.crypto.subtle, "importKey");
    const deriveKey = vi.spyOn(globalThis.crypto.subtle, "deriveKey");
    await expect(decryptTextBlock(input, PASSWORD)).rejects.toThrow(failureLike(failure));
    expect(importKey).not.toHaveBeenCalled();
    expect(deriveKey).not.toHaveBeenCalled();
  });

  it("gives the same message for a wrong password as for damage", async () => {
    await expect(decryptTextBlock(block, `${PASSWORD} `)).rejects.toThrow(
      failureLike(DECRYPTION_FAILED),
    );
  });

  it("answers any mutation of a block with the text itself or one of its fixed messages", async () => {
    const edit = fc.oneof(
      fc.tuple(
        fc.nat(block.length - 1),
        fc.string({ unit: "binary", minLength: 1, maxLength: 1 }),
        fc.constant(1),
      ),
      fc.tuple(
        fc.nat(block.length),
        fc.string({ unit: "binary", maxLength: 4 }),
        fc.integer({ min: 0, max: 60 }),
      ),
      fc.tuple(fc.nat(block.length), fc.constant(""), fc.constant(block.length)),
    );
    await fc.assert(
      fc.asyncProperty(edit, async ([at, inserted, removed]) => {
        const mutated = block.slice(0, at) + inserted + block.slice(at + removed);
        const outcome = await outcomeOf(decryptTextBlock(mutated, PASSWORD));
        if ("text" in outcome) {
          expect(outcome.text).toBe(original);
        } else {
          expect(outcome.error).toBeInstanceOf(EngineError);
          const { kind, message } = outcome.error as EngineError;
          expect(FIXED_FAILURES.map((known) => [known.kind, known.message])).toContainEqual([
            kind,
            message,
          ]);
        }
      }),
      { numRuns: 40 },
    );
  });
});

describe("decryptTextBlock on long whitespace runs", () => {
  // 400,000 characters of the whitespace set, without a line feed, so the run stays inside
  // whatever line it is put in. A trimming that retried the run from each of its characters
  // would take minutes here.
  const RUN = " \t\u2003\u3000".repeat(100_000);
  const original = "run test";
  let lines: string[];
  beforeAll(async () => {
    lines = (await encryptTextBlock(original, PASSWORD)).split("\n");
  });

  const withLine = (index: number, edit: (line: string) => string) =>
    lines.map((line, at) => (at === index ? edit(line) : line)).join("\n");
  it.each<[string, () => string, { text: string } | { failure: EngineError }]>([
    [
      "inside the payload line",
      () => withLine(7, (line) => line.slice(0, 10) + RUN + line.slice(10)),
      { text: original },
    ],
    [
      "around the block",
      () => RUN + "\n" + RUN + lines.join("\n") + RUN + "\n" + RUN,
      { text: original },
    ],
    ["after a header line", () => withLine(1, (line) => line + RUN + "x"), { text: original }],
    [
      "between the salt digits",
      () => withLine(4, (line) => line + RUN + "0"),
      { failure: INVALID_HEX },
    ],
    ["inside text that is no block", () => "{" + RUN + "}" + RUN + "\n", { failure: NOT_A_BLOCK }],
  ])("reads a run %s", async (_, input, expected) => {
    const outcome = await outcomeOf(decryptTextBlock(input(), PASSWORD));
    if ("text" in expected) expect(outcome).toEqual(expected);
    else expect(outcome).toEqual({ error: failureLike(expected.failure) });
  });
});

describe("decryptHexPayload", () => {
  const salt = Buffer.from("00112233445566778899aabbccddeeff", "hex");
  const iv = Buffer.from("0102030405060708090a0b0c", "hex");
  const sealed = sealBytes(PASSWORD, salt, iv, Buffer.from("payload text"));

  it("opens Node's sealing from hexadecimal in any case and spacing", async () => {
    const spaced = sealed
      .toString("hex")
      .toUpperCase()
      .replace(/(.{8})/g, "$1 \n");
    await expect(
      decryptHexPayload(salt.toString("hex"), ` ${iv.toString("hex")}\t`, spaced, PASSWORD),
    ).resolves.toBe("payload text");
  });

  it.each([
    ["salt", "0", iv.toString("hex"), sealed.toString("hex")],
    ["IV", salt.toString("hex"), "0", sealed.toString("hex")],
    ["sealed text", salt.toString("hex"), iv.toString("hex"), "0"],
  ])("rejects an odd %s before deriving a key", async (_, saltHex, ivHex, sealedHex) => {
    const deriveKey = vi.spyOn(globalThis.crypto.subtle, "deriveKey");
    await expect(decryptHexPayload(saltHex, ivHex, sealedHex, PASSWORD)).rejects.toThrow(
      failureLike(INVALID_HEX),
    );
    expect(deriveKey).not.toHaveBeenCalled();
  });
});
