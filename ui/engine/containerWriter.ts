import { sealWithPassword } from "./cipherProfile";
import { CONTAINER_TYPE, containerHeader } from "./containerFormat";
import { DEFAULT_CONTENT_TYPE } from "./containerMetadata";
import { readInnerPlaintext } from "./innerPlaintext";

/**
 * Seals the file's bytes with its name and content type into a container. The container is
 * built from the header and the sealed body as blob parts rather than copied into one array.
 */
export async function encryptFileToContainer(file: File, password: string): Promise<Blob> {
  const metadata = { name: file.name, type: file.type || DEFAULT_CONTENT_TYPE };
  const { salt, iv, sealed } = await sealWithPassword(
    password,
    await readInnerPlaintext(file, metadata),
  );
  return new Blob([containerHeader(salt, iv), sealed], { type: CONTAINER_TYPE });
}
