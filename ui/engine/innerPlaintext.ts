import { readBlobInto, type ReadProgress } from "./blobReading";
import {
  decodeContainerMetadata,
  encodeContainerMetadata,
  type ContainerMetadata,
} from "./containerMetadata";

// What a container seals: the metadata length (4 bytes, big-endian), the metadata, then the
// file's bytes unchanged to the end.
const LENGTH_BYTES = 4;

/** Builds the inner plaintext in a single allocation, reading the file straight into it. */
export async function readInnerPlaintext(
  file: Blob,
  metadata: ContainerMetadata,
  onProgress?: ReadProgress,
): Promise<Uint8Array<ArrayBuffer>> {
  const encoded = encodeContainerMetadata(metadata);
  const contentOffset = LENGTH_BYTES + encoded.length;
  const inner = new Uint8Array(contentOffset + file.size);
  new DataView(inner.buffer).setUint32(0, encoded.length, false);
  inner.set(encoded, LENGTH_BYTES);
  return readBlobInto(file, inner, contentOffset, onProgress);
}

export interface UnpackedFile {
  metadata: Partial<ContainerMetadata>;
  /** A view into the inner plaintext, not a copy. */
  content: Uint8Array<ArrayBuffer>;
}

/** Splits an opened inner plaintext, or returns null when it is malformed. */
export function unpackInnerPlaintext(inner: Uint8Array<ArrayBuffer>): UnpackedFile | null {
  if (inner.length < LENGTH_BYTES) return null;
  const metadataLength = new DataView(inner.buffer, inner.byteOffset).getUint32(0, false);
  const contentOffset = LENGTH_BYTES + metadataLength;
  if (contentOffset > inner.length) return null;
  const metadata = decodeContainerMetadata(inner.subarray(LENGTH_BYTES, contentOffset));
  if (metadata === null) return null;
  return { metadata, content: inner.subarray(contentOffset) };
}
