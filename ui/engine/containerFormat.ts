import { IV_LENGTH, SALT_LENGTH } from "./cipherProfile";

// Container layout: signature, version byte, salt, IV (41 bytes, not authenticated), then the
// sealed body to the end.
export const SIGNATURE = "HARBORCIPHER";
export const FORMAT_VERSION = 1;
export const VERSION_OFFSET = SIGNATURE.length;
export const SALT_OFFSET = VERSION_OFFSET + 1;
export const IV_OFFSET = SALT_OFFSET + SALT_LENGTH;
export const HEADER_LENGTH = IV_OFFSET + IV_LENGTH;

export const CONTAINER_TYPE = "application/octet-stream";

export function containerHeader(salt: Uint8Array, iv: Uint8Array): Uint8Array<ArrayBuffer> {
  const header = new Uint8Array(HEADER_LENGTH);
  for (let i = 0; i < SIGNATURE.length; i++) header[i] = SIGNATURE.charCodeAt(i);
  header[VERSION_OFFSET] = FORMAT_VERSION;
  header.set(salt, SALT_OFFSET);
  header.set(iv, IV_OFFSET);
  return header;
}

export function hasSignature(container: Uint8Array): boolean {
  for (let i = 0; i < SIGNATURE.length; i++) {
    if (container[i] !== SIGNATURE.charCodeAt(i)) return false;
  }
  return true;
}
