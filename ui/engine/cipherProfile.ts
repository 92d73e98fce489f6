import { deriveAesKey } from "./keys";
import { randomBytes } from "./randomSource";

// The one cipher profile: AES-256-GCM, 12-byte IV, 16-byte tag after the ciphertext, no
// additional data. The IV is the only algorithm parameter, so the tag length stays at its
// 128-bit default.
export const SALT_LENGTH = 16;
export const IV_LENGTH = 12;

export interface SealedMessage {
  salt: Uint8Array<ArrayBuffer>;
  iv: Uint8Array<ArrayBuffer>;
  /** Ciphertext followed by the tag. */
  sealed: Uint8Array<ArrayBuffer>;
}

/**
 * Empties the buffer under `bytes` once the platform has taken its copy of them, which Web
 * Cryptography does as an operation is called, so that a large file is not held twice while the
 * platform works on it. Where buffers cannot be emptied, it stays until it is collected.
 */
function giveUp(bytes: Uint8Array<ArrayBuffer>): void {
  (bytes.buffer as { transfer?: (length: number) => ArrayBuffer }).transfer?.(0);
}

/**
 * Draws a new salt, then a new IV, derives a new key and seals the plaintext under them. The
 * plaintext's buffer is given up: it is empty once this returns.
 */
export async function sealWithPassword(
  password: string,
  plaintext: Uint8Array<ArrayBuffer>,
): Promise<SealedMessage> {
  const salt = randomBytes(SALT_LENGTH);
  const iv = randomBytes(IV_LENGTH);
  const key = await deriveAesKey(password, salt);
  const sealing = globalThis.crypto.subtle.encrypt({ name: "AES-GCM", iv }, key, plaintext);
  giveUp(plaintext);
  return { salt, iv, sealed: new Uint8Array(await sealing) };
}

/**
 * Derives the key from the stored salt and opens the sealed bytes. Returns null when they do
 * not open: GCM cannot tell a wrong password from a changed bit, a body shorter than the tag or
 * an IV the cipher refuses, so neither can the caller. Exhausted memory (a RangeError) is not
 * a wrong password and keeps the platform's own message. The buffer under `sealed` (with the
 * salt and IV, where they are views of it) is given up: it is empty once this returns.
 */
export async function openWithPassword(
  password: string,
  salt: Uint8Array<ArrayBuffer>,
  iv: Uint8Array<ArrayBuffer>,
  sealed: Uint8Array<ArrayBuffer>,
): Promise<Uint8Array<ArrayBuffer> | null> {
  try {
    const key = await deriveAesKey(password, salt);
    const opening = globalThis.crypto.subtle.decrypt({ name: "AES-GCM", iv }, key, sealed);
    giveUp(sealed);
    return new Uint8Array(await opening);
  } catch (error) {
    if (error instanceof RangeError) throw error;
    return null;
  }
}
