import { describe, expect, it } from "vitest";
import { nodeKey, sealWithKey } from "../../tests/vectors/nodeCipher";
import { deriveAesKey, IV_LENGTH, SALT_LENGTH } from "./index";

const utf8 = (text: string) => new Uint8Array(Buffer.from(text, "utf8"));
const IV = new Uint8Array(IV_LENGTH).fill(7);
const PLAIN = utf8("the same plaintext under both keys");

/** The key's bytes cannot be exported, so it is compared by what it seals. */
async function sealsLike(key: CryptoKey, expectedKey: Uint8Array): Promise<void> {
  const sealed = await crypto.subtle.encrypt({ name: "AES-GCM", iv: IV }, key, PLAIN);
  expect(Buffer.from(sealed)).toEqual(sealWithKey(expectedKey, IV, PLAIN));
}

describe("deriveAesKey", () => {
  it("gives the first block of PBKDF2-HMAC-SHA-256 (RFC 7914 vector: passwd, salt, 1 iteration)", async () => {
    const rfcOutput = Buffer.from(
      "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc" +
        "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783",
      "hex",
    );
    await sealsLike(await deriveAesKey("passwd", utf8("salt"), 1), rfcOutput.subarray(0, 32));
  });

  // Neighbouring rows differ by one detail; each must give PBKDF2 of its own exact bytes, since
  // nothing is trimmed or normalised.
  it.each([
    ["an ASCII password", "Harbour", utf8("0123456789abcdef")],
    ["the same with changed case", "harbour", utf8("0123456789abcdef")],
    ["the same with a trailing space", "Harbour ", utf8("0123456789abcdef")],
    ["a password of spaces only", "   ", utf8("0123456789abcdef")],
    ["a precomposed accented letter", "caf\u00e9", utf8("0123456789abcdef")],
    ["a decomposed accented letter", "cafe\u0301", utf8("0123456789abcdef")],
    ["a character beyond U+FFFF", "key 🔑", utf8("0123456789abcdef")],
    ["an empty salt", "Harbour", new Uint8Array()],
    ["a one-byte salt", "Harbour", new Uint8Array([1])],
    ["a salt with one bit changed", "Harbour", utf8("1123456789abcdef")],
  ])("derives with 100,000 iterations from %s", async (_, password, salt) => {
    await sealsLike(await deriveAesKey(password, salt), nodeKey(password, salt));
  });

  it("encodes an unpaired surrogate in the password as U+FFFD", async () => {
    const salt = utf8("0123456789abcdef");
    const replaced = Buffer.from([0x61, 0xef, 0xbf, 0xbd, 0x62]);
    await sealsLike(await deriveAesKey("a\ud800b", salt), nodeKey(replaced, salt));
  });

  it("makes a non-extractable AES-GCM key for encryption and decryption only", async () => {
    const key = await deriveAesKey("Harbour", new Uint8Array(SALT_LENGTH), 1);
    expect(key.extractable).toBe(false);
    expect(key.type).toBe("secret");
    expect(key.algorithm).toEqual({ name: "AES-GCM", length: 256 });
    expect([...key.usages].sort()).toEqual(["decrypt", "encrypt"]);
  });
});
