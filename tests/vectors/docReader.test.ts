// A reader of both formats written from docs/format.md alone, on Node's crypto, with its messages
// taken from the document's table of failures: if it reads every shared vector as expected, the
// document is enough to implement the formats. It uses neither engine nor nodeCipher.ts.
import { createDecipheriv, pbkdf2Sync } from "node:crypto";
import { readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { describe, expect, it } from "vitest";

const directory = import.meta.dirname;
const document = readFileSync(resolve(directory, "../../docs/format.md"), "utf8");

interface Expected {
  file: string;
  password: string;
  text?: string;
  error?: string;
  kind?: string;
  contentHex?: string;
  fileName?: string | null;
  mimeType?: string | null;
  restoredFolder?: string | null;
}
const index = JSON.parse(readFileSync(join(directory, "index.json"), "utf8")) as {
  textBlocks: Expected[];
  containers: Expected[];
};

// "Failures": the kind and message columns; `wrong-password-or-corrupt` has one row per format.
const rows = [...document.matchAll(/^\|\s*`([a-z-]+)`\s*\|\s*`([^`]+)`\s*\|\s*([^|]+)\|/gm)];
function messageOf(kind: string, format: "text block" | "container"): string {
  const row = rows.find(([, k, , when]) => k === kind && when!.trim().startsWith(format));
  if (!row) throw new Error(`no row for ${kind} (${format}) in docs/format.md`);
  return row[2]!;
}

class Failure extends Error {
  constructor(
    readonly kind: string,
    message: string,
  ) {
    super(message);
  }
}
const fail = (kind: string, format: "text block" | "container", n?: number): never => {
  throw new Failure(kind, messageOf(kind, format).replace("{N}", String(n)));
};

// "Cipher profile and key derivation": null when the sealed bytes do not open.
function open(password: string, salt: Buffer, iv: Buffer, sealed: Buffer): Buffer | null {
  if (sealed.length < 16 || iv.length === 0 || iv.length > 128) return null;
  try {
    const key = pbkdf2Sync(Buffer.from(password, "utf8"), salt, 100_000, 32, "sha256");
    const decipher = createDecipheriv("aes-256-gcm", key, iv);
    decipher.setAuthTag(sealed.subarray(sealed.length - 16));
    return Buffer.concat([
      decipher.update(sealed.subarray(0, sealed.length - 16)),
      decipher.final(),
    ]);
  } catch {
    return null;
  }
}

// "Reading text": WHATWG UTF-8 decoding, and the whitespace set.
const decode = (bytes: Uint8Array) => new TextDecoder().decode(bytes);
const SPACE =
  "[\\u0009-\\u000d\\u0020\\u00a0\\u1680\\u2000-\\u200a\\u2028\\u2029\\u202f\\u205f\\u3000\\ufeff]";
const trim = (text: string) => text.replace(new RegExp(`^${SPACE}+|${SPACE}+$`, "g"), "");

// "Lenient hexadecimal".
function hex(text: string): Buffer {
  const units = text.replace(new RegExp(SPACE, "g"), "");
  if (units.length % 2 !== 0) fail("invalid-hex", "text block");
  const digit = (unit: string) => (/^[0-9a-fA-F]$/.test(unit) ? parseInt(unit, 16) : undefined);
  const bytes = Buffer.alloc(units.length / 2);
  for (let i = 0; i < bytes.length; i++) {
    const [first, second] = [units[2 * i]!, units[2 * i + 1]!];
    const [h, l] = [digit(first), digit(second)];
    if (h !== undefined) bytes[i] = l === undefined ? h : 16 * h + l;
    else if (l !== undefined && first === "+") bytes[i] = l;
    else if (l !== undefined && first === "-") bytes[i] = (256 - l) % 256;
  }
  return bytes;
}

const BEGIN = "-----BEGIN HARBOR CIPHER TEXT-----";
const END = "-----END HARBOR CIPHER TEXT-----";

// "The text block": reading.
function readTextBlock(input: string, password: string): string {
  const text = trim(input);
  let salt = "";
  let iv = "";
  let payload = "";
  if (text.includes(BEGIN) && text.includes(END)) {
    let inPayload = false;
    for (const raw of text.split("\n")) {
      const line = trim(raw);
      if (line === BEGIN) continue;
      if (line === END) break;
      if (line.startsWith("Salt:")) salt = trim(line.slice(5));
      else if (line.startsWith("IV:")) iv = trim(line.slice(3));
      else if (line === "") inPayload = true;
      else if (inPayload) payload += line;
    }
    if (!salt || !iv || !payload) fail("missing-metadata", "text block");
  } else {
    let value: unknown;
    try {
      value = JSON.parse(text);
    } catch {
      fail("not-a-block", "text block");
    }
    const member = (name: string) => {
      const own =
        typeof value === "object" &&
        value !== null &&
        !Array.isArray(value) &&
        Object.hasOwn(value, name)
          ? (value as Record<string, unknown>)[name]
          : undefined;
      return typeof own === "string" && own !== "" ? own : fail("not-a-block", "text block");
    };
    [salt, iv, payload] = [member("salt"), member("iv"), member("ciphertext")];
  }
  const [saltBytes, ivBytes, sealed] = [hex(salt), hex(iv), hex(payload)];
  const plain = open(password, saltBytes, ivBytes, sealed);
  return plain === null ? fail("wrong-password-or-corrupt", "text block") : decode(plain);
}

// "The container": reading.
function readContainer(bytes: Buffer, password: string) {
  if (bytes.length < 41) fail("too-small", "container");
  if (bytes.subarray(0, 12).toString("latin1") !== "HARBORCIPHER")
    fail("bad-signature", "container");
  if (bytes[12] !== 1) fail("unsupported-version", "container", bytes[12]);
  const inner = open(password, bytes.subarray(13, 29), bytes.subarray(29, 41), bytes.subarray(41));
  if (inner === null || inner.length < 4) return fail("wrong-password-or-corrupt", "container");
  const length = inner.readUInt32BE(0);
  if (4 + length > inner.length) fail("wrong-password-or-corrupt", "container");
  if (length > 1_048_576) fail("metadata-too-large", "container");
  let metadata: unknown;
  try {
    metadata = JSON.parse(decode(inner.subarray(4, 4 + length)));
  } catch {
    fail("wrong-password-or-corrupt", "container");
  }
  if (metadata === null) fail("wrong-password-or-corrupt", "container");
  const text = (name: string) => {
    const own =
      typeof metadata === "object" && Object.hasOwn(metadata!, name)
        ? (metadata as Record<string, unknown>)[name]
        : undefined;
    return typeof own === "string" ? own : null;
  };
  const fileName = text("name");
  return {
    content: inner.subarray(4 + length),
    fileName,
    mimeType: text("type"),
    restoredFolder: text("archive") === "tar" ? (fileName ?? "").replace(/\.tar$/, "") : null,
  };
}

function outcome(read: () => unknown): unknown {
  try {
    return read();
  } catch (error) {
    if (error instanceof Failure) return { kind: error.kind, error: error.message };
    throw error;
  }
}

describe("a reader written from docs/format.md alone", () => {
  it.each(index.textBlocks)("reads $file with $password", (vector) => {
    const input = decode(readFileSync(join(directory, vector.file)));
    const result = outcome(() => readTextBlock(input, vector.password));
    if (vector.error === undefined) expect(result).toBe(vector.text);
    else expect(result).toEqual({ kind: vector.kind, error: vector.error });
  });

  it.each(index.containers)("reads $file with $password", (vector) => {
    const result = outcome(() => {
      const { content, ...rest } = readContainer(
        readFileSync(join(directory, vector.file)),
        vector.password,
      );
      return { contentHex: content.toString("hex"), ...rest };
    });
    if (vector.error !== undefined) {
      expect(result).toEqual({ kind: vector.kind, error: vector.error });
      return;
    }
    expect(result).toEqual({
      contentHex: vector.contentHex,
      fileName: vector.fileName,
      mimeType: vector.mimeType,
      restoredFolder: vector.restoredFolder,
    });
  });
});
