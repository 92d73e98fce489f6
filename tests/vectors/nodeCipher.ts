// The cipher profile written with Node's own crypto module: the independent implementation that
// the vectors are made with and that the engine's output is checked against.
import { createCipheriv, createDecipheriv, pbkdf2Sync } from "node:crypto";

const TAG_LENGTH = 16;

export function nodeKey(password: string, salt: Uint8Array, iterations = 100_000): Buffer {
  return pbkdf2Sync(Buffer.from(password, "utf8"), salt, iterations, 32, "sha256");
}

/** Ciphertext followed by the 16-byte tag. */
export function sealBytes(
  password: string,
  salt: Uint8Array,
  iv: Uint8Array,
  plain: Uint8Array,
): Buffer {
  const cipher = createCipheriv("aes-256-gcm", nodeKey(password, salt), iv);
  return Buffer.concat([cipher.update(plain), cipher.final(), cipher.getAuthTag()]);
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
