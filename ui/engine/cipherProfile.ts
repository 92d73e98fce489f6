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

/** Draws a new salt, then a new IV, derives a new key and seals the plaintext under them. */
export async function sealWithPassword(
  password: string,
  plaintext: Uint8Array<ArrayBuffer>,
): Promise<SealedMessage> {
  const salt = randomBytes(SALT_LENGTH);
  const iv = randomBytes(IV_LENGTH);
  const key = await deriveAesKey(password, salt);
  const sealed = await globalThis.crypto.subtle.encrypt({ name: "AES-GCM", iv }, key, plaintext);
  return { salt, iv, sealed: new Uint8Array(sealed) };
}

/**
 * Derives the key from the stored salt and opens the sealed bytes. Returns null when they do
 * not open: GCM cannot tell a wrong password from a changed bit, a body shorter than the tag or
 * an IV the cipher refuses, so neither can the caller. Exhausted memory (a RangeError) is not
 * a wrong password and keeps the platform's own message.
 */
export async function openWithPassword(
  password: string,
  salt: Uint8Array<ArrayBuffer>,
  iv: Uint8Array<ArrayBuffer>,
  sealed: Uint8Array<ArrayBuffer>,
): Promise<Uint8Array<ArrayBuffer> | null> {
  try {
    const key = await deriveAesKey(password, salt);
    return new Uint8Array(
      await globalThis.crypto.subtle.decrypt({ name: "AES-GCM", iv }, key, sealed),
    );
  } catch (error) {
    if (error instanceof RangeError) throw error;
    return null;
  }
}
