import type { ReadProgress } from "./blobReading";
import { sealWithPassword } from "./cipherProfile";
import { CONTAINER_TYPE, containerHeader } from "./containerFormat";
import { DEFAULT_CONTENT_TYPE } from "./containerMetadata";
import { readInnerPlaintext } from "./innerPlaintext";

/** A container as the bytes of its header and of its sealed body; the file is the two in order. */
export type ContainerBytes = [header: Uint8Array<ArrayBuffer>, body: Uint8Array<ArrayBuffer>];

/**
 * Seals the file's bytes with its name and content type. The two parts are not joined: a
 * caller that saves them hands both to one Blob, and a copy of the whole would cost the file's
 * size again.
 */
export async function sealFileToContainerBytes(
  file: File,
  password: string,
  onProgress?: ReadProgress,
): Promise<ContainerBytes> {
  const metadata = { name: file.name, type: file.type || DEFAULT_CONTENT_TYPE };
  const { salt, iv, sealed } = await sealWithPassword(
    password,
    await readInnerPlaintext(file, metadata, onProgress),
  );
  return [containerHeader(salt, iv), sealed];
}

/** Seals the file into a container file. */
export async function encryptFileToContainer(file: File, password: string): Promise<Blob> {
  return new Blob(await sealFileToContainerBytes(file, password), { type: CONTAINER_TYPE });
}
