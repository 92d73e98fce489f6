import { readBlobInto } from "./blobReading";
import { openWithPassword } from "./cipherProfile";
import {
  FORMAT_VERSION,
  HEADER_LENGTH,
  IV_OFFSET,
  SALT_OFFSET,
  VERSION_OFFSET,
  hasSignature,
} from "./containerFormat";
import { EngineError } from "./engineError";
import { unpackInnerPlaintext } from "./innerPlaintext";

/** A restored file; a name or type missing from the stored metadata is absent here too. */
export interface DecryptedFileResult {
  /** The content, tagged with the stored type under the blob type rule. */
  fileBlob: Blob;
  fileName?: string;
  /** The stored type exactly as written, not lower-cased. */
  mimeType?: string;
}

const TOO_SMALL = "The file is too small to be a valid Harbor Cipher file.";
const BAD_SIGNATURE = "Invalid file signature. This file was not encrypted by Harbor Cipher.";
const DECRYPTION_FAILED = "Incorrect password or corrupted file. Failed to decrypt the file.";

/** Opens a container judged by its content alone; the header is checked before any derivation. */
export async function decryptContainer(file: Blob, password: string): Promise<DecryptedFileResult> {
  const inner = await openContainer(
    await readBlobInto(file, new Uint8Array(file.size), 0),
    password,
  );
  const unpacked = inner === null ? null : unpackInnerPlaintext(inner);
  if (unpacked === null) throw new EngineError(DECRYPTION_FAILED);
  const { metadata, content } = unpacked;
  return {
    // The Blob constructor applies the File API's type rule: lower-cased, or empty when the
    // type holds anything outside printable ASCII.
    fileBlob: new Blob([content], { type: metadata.type ?? "" }),
    ...(metadata.name === undefined ? {} : { fileName: metadata.name }),
    ...(metadata.type === undefined ? {} : { mimeType: metadata.type }),
  };
}

// Views, not copies; nothing refers to the container once it has been opened.
function openContainer(
  container: Uint8Array<ArrayBuffer>,
  password: string,
): Promise<Uint8Array<ArrayBuffer> | null> {
  if (container.length < HEADER_LENGTH) throw new EngineError(TOO_SMALL);
  if (!hasSignature(container)) throw new EngineError(BAD_SIGNATURE);
  const version = container[VERSION_OFFSET];
  if (version !== FORMAT_VERSION) throw new EngineError(`Unsupported file version: ${version}`);
  return openWithPassword(
    password,
    container.subarray(SALT_OFFSET, IV_OFFSET),
    container.subarray(IV_OFFSET, HEADER_LENGTH),
    container.subarray(HEADER_LENGTH),
  );
}
