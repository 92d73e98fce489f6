// The one cipher profile that both formats seal with: AES-256-GCM under a key derived from the
// password with PBKDF2-HMAC-SHA-256, a new salt and IV from the platform's random source for
// every sealing, the tag after the ciphertext and no additional data.
import { encodeUtf8 } from "./text";

export const PBKDF2_ITERATIONS = 100_000;
export const SALT_LENGTH = 16;
export const IV_LENGTH = 12;
/** The tag appended to the ciphertext: the platform's 128-bit default, never passed. */
export const TAG_LENGTH = 16;

// The platform's cryptographically strong generator is the only source of randomness.

export function randomBytes(length: number): Uint8Array<ArrayBuffer> {
  return globalThis.crypto.getRandomValues(new Uint8Array(length));
}

export function randomUint32s(count: number): Uint32Array<ArrayBuffer> {
  return globalThis.crypto.getRandomValues(new Uint32Array(count));
}

/**
 * Derives a non-extractable AES-256-GCM key from the password exactly as typed (UTF-8, not
 * trimmed or normalised) with PBKDF2-HMAC-SHA-256. Nothing is cached: every call derives anew.
 */
export async function deriveAesKey(
  password: string,
  salt: Uint8Array<ArrayBuffer>,
  iterations: number = PBKDF2_ITERATIONS,
): Promise<CryptoKey> {
  const subtle = globalThis.crypto.subtle;
  const passwordKey = await subtle.importKey("raw", encodeUtf8(password), "PBKDF2", false, [
    "deriveKey",
    "deriveBits",
  ]);
  return subtle.deriveKey(
    { name: "PBKDF2", hash: "SHA-256", salt, iterations },
    passwordKey,
    { name: "AES-GCM", length: 256 },
    false,
    ["encrypt", "decrypt"],
  );
}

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
 * Draws a new salt, then a new IV, derives a new key and seals the plaintext under them. The IV
 * is the only algorithm parameter, so the tag keeps its default length. The plaintext's buffer
 * is given up: it is empty once this returns.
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
