import { createCipheriv, createDecipheriv, pbkdf2Sync, randomBytes } from "node:crypto";

// An implementation of the armoured text block on Node's own crypto module, independent of
// the page's engine, so tests can check what the page writes and feed it what it must read.

const iterations = 100_000;

function key(password: string, salt: Buffer): Buffer {
  return pbkdf2Sync(Buffer.from(password, "utf8"), salt, iterations, 32, "sha256");
}

export function nodeEncryptTextBlock(text: string, password: string): string {
  const salt = randomBytes(16);
  const iv = randomBytes(12);
  const cipher = createCipheriv("aes-256-gcm", key(password, salt), iv);
  const sealed = Buffer.concat([cipher.update(text, "utf8"), cipher.final(), cipher.getAuthTag()]);
  return [
    "-----BEGIN HARBOR CIPHER TEXT-----",
    "Version: 1.0",
    "Algorithm: AES-GCM-256",
    "KDF: PBKDF2-HMAC-SHA256 (100000 iter)",
    "Salt: " + salt.toString("hex"),
    "IV: " + iv.toString("hex"),
    "",
    sealed.toString("hex"),
    "-----END HARBOR CIPHER TEXT-----",
  ].join("\n");
}

/** Opens a block exactly as written (nine lines); throws when the tag does not verify. */
export function nodeDecryptTextBlock(block: string, password: string): string {
  const lines = block.split("\n");
  if (lines.length !== 9) throw new Error(`expected nine lines, got ${lines.length}`);
  const salt = Buffer.from(lines[4]!.replace(/^Salt: /, ""), "hex");
  const iv = Buffer.from(lines[5]!.replace(/^IV: /, ""), "hex");
  const sealed = Buffer.from(lines[7]!, "hex");
  const decipher = createDecipheriv("aes-256-gcm", key(password, salt), iv);
  decipher.setAuthTag(sealed.subarray(sealed.length - 16));
  return Buffer.concat([
    decipher.update(sealed.subarray(0, sealed.length - 16)),
    decipher.final(),
  ]).toString("utf8");
}
