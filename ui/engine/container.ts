// The file container: a header (signature, version byte, salt, IV; not authenticated), then the
// sealed body to the end. Sealed inside: the metadata's length (4 bytes, big-endian), the
// metadata as JSON, then the file's bytes unchanged to the end. docs/format.md ("The container")
// describes it whole.
import { IV_LENGTH, SALT_LENGTH, openWithPassword, sealWithPassword } from "./cipher";
import { EngineError } from "./engineError";
import { decodeUtf8, encodeUtf8, textMember } from "./text";

export const SIGNATURE = "HARBORCIPHER";
export const FORMAT_VERSION = 1;
export const VERSION_OFFSET = SIGNATURE.length;
export const SALT_OFFSET = VERSION_OFFSET + 1;
export const IV_OFFSET = SALT_OFFSET + SALT_LENGTH;
export const HEADER_LENGTH = IV_OFFSET + IV_LENGTH;
/** The sealed metadata's length field, at the start of what is sealed. */
export const METADATA_LENGTH_BYTES = 4;

/** The container file's own content type. */
export const CONTAINER_TYPE = "application/octet-stream";
/** The type stored for a file the platform gave no type. */
export const DEFAULT_CONTENT_TYPE = "application/octet-stream";

/** No writer stores metadata this large; a reader need not hold more. */
export const MAX_METADATA_LENGTH = 1 << 20;
/** GCM seals at most 2^39 - 256 bits in one message: what one container can seal. */
export const MAX_INNER_PLAINTEXT = 2 ** 36 - 32;

/** The protected file's name and content type, stored inside the sealed body. */
export interface ContainerMetadata {
  name: string;
  type: string;
}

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

/** A container as the bytes of its header and of its sealed body; the file is the two in order. */
export type ContainerBytes = [header: Uint8Array<ArrayBuffer>, body: Uint8Array<ArrayBuffer>];

/** Called as a file is read: bytes read so far, and the file's size. */
export type ReadProgress = (read: number, total: number) => void;

// Writing.

/** Seals the file's bytes with its name and content type into a container file. */
export async function encryptFileToContainer(file: File, password: string): Promise<Blob> {
  const parts = await sealInnerPlaintext(await readFileToSeal(file), password);
  return new Blob(parts, { type: CONTAINER_TYPE });
}

/**
 * Reads the file, with its name and content type, into what a container seals: in a single
 * allocation, the file read straight into its place.
 */
export async function readFileToSeal(
  file: File,
  onProgress?: ReadProgress,
): Promise<Uint8Array<ArrayBuffer>> {
  const metadata = { name: file.name, type: file.type || DEFAULT_CONTENT_TYPE };
  const encoded = encodeContainerMetadata(metadata);
  const contentOffset = METADATA_LENGTH_BYTES + encoded.length;
  if (file.size > MAX_INNER_PLAINTEXT - contentOffset) throw EngineError.of("tooLarge");
  const inner = new Uint8Array(contentOffset + file.size);
  new DataView(inner.buffer).setUint32(0, encoded.length, false);
  inner.set(encoded, METADATA_LENGTH_BYTES);
  return readBlobInto(file, inner, contentOffset, onProgress);
}

/**
 * Seals what `readFileToSeal` read, giving up its buffer. The two parts are not joined: a
 * caller that saves them hands both to one Blob, and a copy of the whole would cost the file's
 * size again.
 */
export async function sealInnerPlaintext(
  inner: Uint8Array<ArrayBuffer>,
  password: string,
): Promise<ContainerBytes> {
  const { salt, iv, sealed } = await sealWithPassword(password, inner);
  const header = new Uint8Array(HEADER_LENGTH);
  for (let i = 0; i < SIGNATURE.length; i++) header[i] = SIGNATURE.charCodeAt(i);
  header[VERSION_OFFSET] = FORMAT_VERSION;
  header.set(salt, SALT_OFFSET);
  header.set(iv, IV_OFFSET);
  return [header, sealed];
}

/**
 * Serialises `name` then `type` with no whitespace. JSON.stringify writes the shortest escapes
 * (\" \\ \b \t \n \f \r; other controls and unpaired surrogates as lower-case \uxxxx) and
 * everything else as itself, so the UTF-8 bytes are fixed for a given name and type.
 */
export function encodeContainerMetadata(metadata: ContainerMetadata): Uint8Array<ArrayBuffer> {
  return encodeUtf8(JSON.stringify({ name: metadata.name, type: metadata.type }));
}

// Reading.

/** Opens a container into a Blob of the restored file. */
export async function decryptContainer(file: Blob, password: string): Promise<DecryptedFileResult> {
  const { content, ...metadata } = await openContainer(await readContainer(file), password);
  // The Blob constructor applies the File API's type rule: lower-cased, or empty when the
  // type holds anything outside printable ASCII.
  return { fileBlob: new Blob([content], { type: metadata.mimeType ?? "" }), ...metadata };
}

/** Reads a container file whole, to be opened by `openContainer`. */
export function readContainer(file: Blob, onProgress?: ReadProgress) {
  return readBlobInto(file, new Uint8Array(file.size), 0, onProgress);
}

/**
 * Checks the header (or as much of a file as there is, when it is shorter) without any key
 * derivation: too small, another signature or another version throws.
 */
export function checkContainerHeader(header: Uint8Array): void {
  if (header.length < HEADER_LENGTH) throw EngineError.of("tooSmall");
  for (let i = 0; i < SIGNATURE.length; i++) {
    if (header[i] !== SIGNATURE.charCodeAt(i)) throw EngineError.of("badSignature");
  }
  const version = header[VERSION_OFFSET]!;
  if (version !== FORMAT_VERSION) throw EngineError.of("unsupportedVersion", version);
}

/**
 * Opens a container judged by its content alone; the header is checked before any derivation.
 * The container's buffer is given up once a key is derived; the result holds views into the
 * opened plaintext, and nothing refers to the container any more.
 */
export async function openContainer(
  container: Uint8Array<ArrayBuffer>,
  password: string,
): Promise<OpenedFile> {
  checkContainerHeader(container);
  const inner = await openWithPassword(
    password,
    container.subarray(SALT_OFFSET, IV_OFFSET),
    container.subarray(IV_OFFSET, HEADER_LENGTH),
    container.subarray(HEADER_LENGTH),
  );
  const unpacked = inner === null ? null : unpackInnerPlaintext(inner);
  if (unpacked === null) throw EngineError.of("containerOpenFailed");
  const { metadata, content } = unpacked;
  return {
    content,
    ...(metadata.name === undefined ? {} : { fileName: metadata.name }),
    ...(metadata.type === undefined ? {} : { mimeType: metadata.type }),
  };
}

/**
 * Splits an opened inner plaintext, or returns null when it is malformed; throws when its
 * metadata is too large.
 */
function unpackInnerPlaintext(
  inner: Uint8Array<ArrayBuffer>,
): { metadata: Partial<ContainerMetadata>; content: Uint8Array<ArrayBuffer> } | null {
  if (inner.length < METADATA_LENGTH_BYTES) return null;
  const metadataLength = new DataView(inner.buffer, inner.byteOffset).getUint32(0, false);
  const contentOffset = METADATA_LENGTH_BYTES + metadataLength;
  if (contentOffset > inner.length) return null;
  // Refused like the streaming reader, which will not hold it: the same containers open in every
  // program.
  if (metadataLength > MAX_METADATA_LENGTH) {
    throw EngineError.of("metadataTooLarge");
  }
  const metadata = decodeContainerMetadata(inner.subarray(METADATA_LENGTH_BYTES, contentOffset));
  if (metadata === null) return null;
  return { metadata, content: inner.subarray(contentOffset) };
}

/**
 * Reads stored metadata, or null when it is not JSON or is the literal null. Any other value
 * gives the text members it has; a member that is missing or not a text is left out.
 */
function decodeContainerMetadata(bytes: Uint8Array): Partial<ContainerMetadata> | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(decodeUtf8(bytes));
  } catch {
    return null;
  }
  if (parsed === null) return null;
  const name = textMember(parsed, "name");
  const type = textMember(parsed, "type");
  return {
    ...(name === undefined ? {} : { name }),
    ...(type === undefined ? {} : { type }),
  };
}

// Files are read whole. Blob data lives in another process of the web engine; reading it as a
// few slices at once is several times faster than one whole read, while only the slices in
// flight are held twice.
const SLICE_BYTES = 16 * 1024 * 1024;
const SLICES_IN_FLIGHT = 4;

/**
 * Reads a whole blob into `target` from `offset` on, so the content is held once rather than
 * gathered and then copied. Returns `target`.
 */
export async function readBlobInto<T extends Uint8Array>(
  blob: Blob,
  target: T,
  offset: number,
  onProgress?: ReadProgress,
): Promise<T> {
  const total = blob.size;
  let next = 0;
  let read = 0;
  async function readSlices(): Promise<void> {
    while (next < total) {
      const start = next;
      const end = Math.min(total, start + SLICE_BYTES);
      next = end;
      const piece = new Uint8Array(await blob.slice(start, end).arrayBuffer());
      // A file on disk that changed since it was chosen gives a slice of another length; never
      // seal or open a partly filled buffer.
      if (piece.length !== end - start) throw fileChanged();
      target.set(piece, offset + start);
      read += piece.length;
      onProgress?.(read, total);
    }
  }
  await Promise.all(Array.from({ length: SLICES_IN_FLIGHT }, readSlices));
  return target;
}

/** What the platform itself reports when a file on disk no longer matches its size. */
export function fileChanged(): DOMException {
  return new DOMException("The file changed while it was being read.", "NotReadableError");
}
