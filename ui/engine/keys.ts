import { encodeUtf8 } from "./utf8";

export const PBKDF2_ITERATIONS = 100_000;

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
