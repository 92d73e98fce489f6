// The cipher profile, the armoured text block and the file container (docs/format.md) written
// with Node's own crypto module: the independent implementation that the vectors are made with and that the
// engine's output is checked against. It states the formats' layout once, on its own, so that a
// test through it checks the engine's constants rather than copying them.
import { createCipheriv, createDecipheriv, pbkdf2Sync, randomBytes } from "node:crypto";

const ITERATIONS = 100_000;
const SALT_LENGTH = 16;
const IV_LENGTH = 12;
const TAG_LENGTH = 16;

const BLOCK_HEADER = [
  "-----BEGIN HARBOR CIPHER TEXT-----",
  "Version: 1.0",
  "Algorithm: AES-GCM-256",
  "KDF: PBKDF2-HMAC-SHA256 (100000 iter)",
];
const BLOCK_END = "-----END HARBOR CIPHER TEXT-----";

const SIGNATURE = Buffer.from("HARBORCIPHER", "ascii");
const VERSION = 1;
const SALT_OFFSET = SIGNATURE.length + 1;
const IV_OFFSET = SALT_OFFSET + SALT_LENGTH;
const HEADER_LENGTH = IV_OFFSET + IV_LENGTH;

/** PBKDF2-HMAC-SHA-256 of the password (a text is taken as UTF-8) into a 32-byte key. */
export function nodeKey(
  password: string | Uint8Array,
  salt: Uint8Array,
  iterations = ITERATIONS,
): Buffer {
  const bytes = typeof password === "string" ? Buffer.from(password, "utf8") : password;
  return pbkdf2Sync(bytes, salt, iterations, 32, "sha256");
}

/** Ciphertext followed by the 16-byte tag, under a key given as bytes. */
export function sealWithKey(key: Uint8Array, iv: Uint8Array, plain: Uint8Array): Buffer {
  const cipher = createCipheriv("aes-256-gcm", key, iv);
  return Buffer.concat([cipher.update(plain), cipher.final(), cipher.getAuthTag()]);
}

/** Ciphertext followed by the 16-byte tag, under the key derived from password and salt. */
export function sealBytes(
  password: string,
  salt: Uint8Array,
  iv: Uint8Array,
  plain: Uint8Array,
): Buffer {
  return sealWithKey(nodeKey(password, salt), iv, plain);
}

/** Opens ciphertext-and-tag; throws when the tag does not verify. */
export function openBytes(key: Uint8Array, iv: Uint8Array, sealed: Uint8Array): Buffer {
  const decipher = createDecipheriv("aes-256-gcm", key, iv);
  decipher.setAuthTag(sealed.subarray(sealed.length - TAG_LENGTH));
  return Buffer.concat([
    decipher.update(sealed.subarray(0, sealed.length - TAG_LENGTH)),
    decipher.final(),
  ]);
}

// The armoured text block.

/** What a block carries, as hexadecimal. */
export interface HexSealed {
  salt: string;
  iv: string;
  sealed: string;
}

/** Seals `plain` under a salt and IV, new ones unless given. */
export function sealHex(
  plain: Uint8Array,
  password: string,
  salt: Uint8Array = randomBytes(SALT_LENGTH),
  iv: Uint8Array = randomBytes(IV_LENGTH),
): HexSealed {
  const sealed = sealBytes(password, salt, iv, plain);
  return {
    salt: Buffer.from(salt).toString("hex"),
    iv: Buffer.from(iv).toString("hex"),
    sealed: sealed.toString("hex"),
  };
}

/** The nine lines of a block, not joined. */
export function blockLines(s: HexSealed): string[] {
  return [...BLOCK_HEADER, `Salt: ${s.salt}`, `IV: ${s.iv}`, "", s.sealed, BLOCK_END];
}

export function nodeEncryptTextBlock(text: string, password: string): string {
  return blockLines(sealHex(Buffer.from(text, "utf8"), password)).join("\n");
}

/** Opens a block exactly as written (nine lines); throws when the tag does not verify. */
export function nodeDecryptTextBlock(block: string, password: string): string {
  const lines = block.split("\n");
  if (lines.length !== 9) throw new Error(`expected nine lines, got ${lines.length}`);
  const salt = Buffer.from(lines[4]!.replace(/^Salt: /, ""), "hex");
  const iv = Buffer.from(lines[5]!.replace(/^IV: /, ""), "hex");
  const sealed = Buffer.from(lines[7]!, "hex");
  return openBytes(nodeKey(password, salt), iv, sealed).toString("utf8");
}

// The file container.

/** What a container seals: the metadata's length (or another declared one), metadata, content. */
export function innerPlaintext(
  metadata: Uint8Array,
  content: Uint8Array,
  declaredLength = metadata.length,
): Buffer {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(declaredLength);
  return Buffer.concat([length, metadata, content]);
}

/** A container sealing `inner` as it stands, under a salt and IV, new ones unless given. */
export function nodeContainer(
  inner: Uint8Array,
  password: string,
  salt: Uint8Array = randomBytes(SALT_LENGTH),
  iv: Uint8Array = randomBytes(IV_LENGTH),
  version = VERSION,
): Buffer {
  return Buffer.concat([
    SIGNATURE,
    Buffer.from([version]),
    salt,
    iv,
    sealBytes(password, salt, iv, inner),
  ]);
}

/** A container of `content` whose sealed metadata is `metadataJson`, stored as it stands. */
export function nodeWriteContainer(
  content: Uint8Array,
  metadataJson: string,
  password: string,
): Buffer {
  return nodeContainer(innerPlaintext(Buffer.from(metadataJson, "utf8"), content), password);
}

/** Opens a container; throws when its header is wrong or its tag does not verify. */
export function nodeOpenContainer(
  container: Uint8Array,
  password: string,
): { salt: Buffer; iv: Buffer; inner: Buffer; metadataJson: string; content: Buffer } {
  const bytes = Buffer.from(container);
  if (!bytes.subarray(0, SIGNATURE.length).equals(SIGNATURE) || bytes[SIGNATURE.length] !== VERSION)
    throw new Error("not a version 1 container");
  const salt = bytes.subarray(SALT_OFFSET, IV_OFFSET);
  const iv = bytes.subarray(IV_OFFSET, HEADER_LENGTH);
  const inner = openBytes(nodeKey(password, salt), iv, bytes.subarray(HEADER_LENGTH));
  const metadataEnd = 4 + inner.readUInt32BE(0);
  return {
    salt,
    iv,
    inner,
    metadataJson: inner.subarray(4, metadataEnd).toString("utf8"),
    content: inner.subarray(metadataEnd),
  };
}
