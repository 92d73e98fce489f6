import { randomBytes } from "node:crypto";
import { nodeKey, openBytes, sealBytes } from "../../../tests/vectors/nodeCipher";

// The file container on Node's own crypto module, independent of the page's engine, so tests
// can open what the page writes and feed it containers it did not make.

const signature = Buffer.from("HARBORCIPHER", "ascii");
const headerLength = 41;

/** A container of `content` whose sealed metadata is `metadataJson`, stored as it stands. */
export function nodeWriteContainer(
  content: Uint8Array,
  metadataJson: string,
  password: string,
): Buffer {
  const metadata = Buffer.from(metadataJson, "utf8");
  const length = Buffer.alloc(4);
  length.writeUInt32BE(metadata.length);
  const salt = randomBytes(16);
  const iv = randomBytes(12);
  const inner = Buffer.concat([length, metadata, content]);
  return Buffer.concat([
    signature,
    Buffer.from([1]),
    salt,
    iv,
    sealBytes(password, salt, iv, inner),
  ]);
}

/** Opens a container; throws when its header is wrong or its tag does not verify. */
export function nodeOpenContainer(
  container: Uint8Array,
  password: string,
): { metadataJson: string; content: Buffer } {
  const bytes = Buffer.from(container);
  if (!bytes.subarray(0, 12).equals(signature) || bytes[12] !== 1)
    throw new Error("not a version 1 container");
  const salt = bytes.subarray(13, 29);
  const iv = bytes.subarray(29, headerLength);
  const inner = openBytes(nodeKey(password, salt), iv, bytes.subarray(headerLength));
  const metadataEnd = 4 + inner.readUInt32BE(0);
  return {
    metadataJson: inner.subarray(4, metadataEnd).toString("utf8"),
    content: inner.subarray(metadataEnd),
  };
}
