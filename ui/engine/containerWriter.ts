import type { ReadProgress } from "./blobReading";
import { sealWithPassword } from "./cipherProfile";
import { CONTAINER_TYPE, containerHeader } from "./containerFormat";
import { DEFAULT_CONTENT_TYPE } from "./containerMetadata";
import { readInnerPlaintext } from "./innerPlaintext";

/** A container as the bytes of its header and of its sealed body; the file is the two in order. */
export type ContainerBytes = [header: Uint8Array<ArrayBuffer>, body: Uint8Array<ArrayBuffer>];

/** Reads the file, with its name and content type, into what a container seals. */
export function readFileToSeal(
  file: File,
  onProgress?: ReadProgress,
): Promise<Uint8Array<ArrayBuffer>> {
  const metadata = { name: file.name, type: file.type || DEFAULT_CONTENT_TYPE };
  return readInnerPlaintext(file, metadata, onProgress);
}

/**
 * Seals what `readFileToSeal` read, giving up its buffer. The two parts are not joined: a caller that saves them hands
 * both to one Blob, and a copy of the whole would cost the file's size again.
 */
export async function sealInnerPlaintext(
  inner: Uint8Array<ArrayBuffer>,
  password: string,
): Promise<ContainerBytes> {
  const { salt, iv, sealed } = await sealWithPassword(password, inner);
  return [containerHeader(salt, iv), sealed];
}

/** Seals the file's bytes with its name and content type into a container file. */
export async function encryptFileToContainer(file: File, password: string): Promise<Blob> {
  const parts = await sealInnerPlaintext(await readFileToSeal(file), password);
  return new Blob(parts, { type: CONTAINER_TYPE });
}
