import { readBlobInto, type ReadProgress } from "./blobReading";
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

/** A restored file's name and type; either is absent when the stored metadata lacks it. */
export interface RestoredMetadata {
  fileName?: string;
  /** The stored type exactly as written, not lower-cased. */
  mimeType?: string;
}

/** A restored file as bytes: a view into the opened plaintext, not a copy. */
export interface OpenedFile extends RestoredMetadata {
  content: Uint8Array<ArrayBuffer>;
}

/** A restored file as a Blob. */
export interface DecryptedFileResult extends RestoredMetadata {
  /** The content, tagged with the stored type under the blob type rule. */
  fileBlob: Blob;
}

const TOO_SMALL = "The file is too small to be a valid Harbor Cipher file.";
const BAD_SIGNATURE = "Invalid file signature. This file was not encrypted by Harbor Cipher.";
const DECRYPTION_FAILED = "Incorrect password or corrupted file. Failed to decrypt the file.";

/** Reads a container file whole, to be opened by `openContainerBytes`. */
export function readContainer(file: Blob, onProgress?: ReadProgress) {
  return readBlobInto(file, new Uint8Array(file.size), 0, onProgress);
}

/**
 * Opens a container judged by its content alone; the header is checked before any derivation.
 * The container's buffer is given up once a key is derived.
 */
export async function openContainerBytes(
  container: Uint8Array<ArrayBuffer>,
  password: string,
): Promise<OpenedFile> {
  const inner = await openContainer(container, password);
  const unpacked = inner === null ? null : unpackInnerPlaintext(inner);
  if (unpacked === null) throw new EngineError(DECRYPTION_FAILED);
  const { metadata, content } = unpacked;
  return {
    content,
    ...(metadata.name === undefined ? {} : { fileName: metadata.name }),
    ...(metadata.type === undefined ? {} : { mimeType: metadata.type }),
  };
}

/** Opens a container into a Blob of the restored file. */
export async function decryptContainer(file: Blob, password: string): Promise<DecryptedFileResult> {
  const { content, ...metadata } = await openContainerBytes(await readContainer(file), password);
  // The Blob constructor applies the File API's type rule: lower-cased, or empty when the
  // type holds anything outside printable ASCII.
  return { fileBlob: new Blob([content], { type: metadata.mimeType ?? "" }), ...metadata };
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
