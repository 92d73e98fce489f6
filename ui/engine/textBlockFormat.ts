/** The nine-line ASCII form of an encrypted text. */
export type ArmoredTextBlock = string;

export const BEGIN_MARKER = "-----BEGIN HARBOR CIPHER TEXT-----";
export const END_MARKER = "-----END HARBOR CIPHER TEXT-----";
export const SALT_LABEL = "Salt:";
export const IV_LABEL = "IV:";

/** Written for people; the reader skips them, so the iteration count is never read back. */
export const HEADER_LINES = [
  "Version: 1.0",
  "Algorithm: AES-GCM-256",
  "KDF: PBKDF2-HMAC-SHA256 (100000 iter)",
] as const;

/** The three hexadecimal texts a block or its JSON form carries. */
export interface HexPayload {
  salt: string;
  iv: string;
  ciphertext: string;
}
