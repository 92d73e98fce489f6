import { textMember } from "./jsonMember";
import { decodeUtf8, encodeUtf8 } from "./utf8";

/** The protected file's name and content type, stored inside the sealed body. */
export interface ContainerMetadata {
  name: string;
  type: string;
}

export const DEFAULT_CONTENT_TYPE = "application/octet-stream";

/**
 * Serialises `name` then `type` with no whitespace. JSON.stringify writes the shortest escapes
 * (\" \\ \b \t \n \f \r; other controls and unpaired surrogates as lower-case \uxxxx) and
 * everything else as itself, so the UTF-8 bytes are fixed for a given name and type.
 */
export function encodeContainerMetadata(metadata: ContainerMetadata): Uint8Array<ArrayBuffer> {
  return encodeUtf8(JSON.stringify({ name: metadata.name, type: metadata.type }));
}

/**
 * Reads stored metadata, or null when it is not JSON or is the literal null. Any other value
 * gives the text members it has; a member that is missing or not a text is left out.
 */
export function decodeContainerMetadata(bytes: Uint8Array): Partial<ContainerMetadata> | null {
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
