import { openWithPassword } from "./cipherProfile";
import { EngineError } from "./engineError";
import { hexToBytes } from "./hex";
import { decodeUtf8 } from "./utf8";

const DECRYPTION_FAILED = "Incorrect password or corrupt data. Decryption failed.";

/**
 * Decodes the salt, IV and sealed text (in this order, all before any key is derived), opens
 * the sealed bytes and decodes them as UTF-8. Salt and IV are used at whatever length they have.
 */
export async function decryptHexPayload(
  saltHex: string,
  ivHex: string,
  ciphertextHex: string,
  password: string,
): Promise<string> {
  const salt = hexToBytes(saltHex);
  const iv = hexToBytes(ivHex);
  const sealed = hexToBytes(ciphertextHex);
  const plaintext = await openWithPassword(password, salt, iv, sealed);
  if (plaintext === null) throw new EngineError(DECRYPTION_FAILED);
  return decodeUtf8(plaintext);
}
