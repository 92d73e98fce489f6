// The armoured text block: nine ASCII lines around the salt, IV and sealed text in hexadecimal,
// and on input also the JSON form {salt, iv, ciphertext} of the same three values. The reader
// follows docs/format.md ("The text block").
import { openWithPassword, PBKDF2_ITERATIONS, sealWithPassword } from "./cipher";
import { EngineError } from "./engineError";
import { bytesToHex, hexToBytes } from "./hex";
import { decodeUtf8, encodeUtf8, textMember, trimWhitespace } from "./text";

/** The nine-line ASCII form of an encrypted text. */
export type ArmoredTextBlock = string;

export const BEGIN_MARKER = "-----BEGIN HARBOR CIPHER TEXT-----";
export const END_MARKER = "-----END HARBOR CIPHER TEXT-----";
const SALT_LABEL = "Salt:";
const IV_LABEL = "IV:";

/** Written for people; the reader skips them, so the iteration count is never read back. */
const HEADER_LINES = [
  "Version: 1.0",
  "Algorithm: AES-GCM-256",
  `KDF: PBKDF2-HMAC-SHA256 (${PBKDF2_ITERATIONS} iter)`,
] as const;

/** The three hexadecimal texts a block or its JSON form carries. */
interface HexPayload {
  salt: string;
  iv: string;
  ciphertext: string;
}

/** Encrypts the text exactly as given (untrimmed) into a nine-line block joined by line feeds. */
export async function encryptTextBlock(text: string, password: string): Promise<ArmoredTextBlock> {
  const { salt, iv, sealed } = await sealWithPassword(password, encodeUtf8(text));
  return [
    BEGIN_MARKER,
    ...HEADER_LINES,
    `${SALT_LABEL} ${bytesToHex(salt)}`,
    `${IV_LABEL} ${bytesToHex(iv)}`,
    "",
    bytesToHex(sealed),
    END_MARKER,
  ].join("\n");
}

/**
 * Decrypts what the user pasted or imported: a block when both markers occur anywhere in it,
 * otherwise the JSON form {salt, iv, ciphertext}.
 */
export async function decryptTextBlock(input: string, password: string): Promise<string> {
  const text = trimWhitespace(input);
  const payload =
    text.includes(BEGIN_MARKER) && text.includes(END_MARKER)
      ? readBlockLines(text)
      : readJsonForm(text);
  return decryptHexPayload(payload.salt, payload.iv, payload.ciphertext, password);
}

/**
 * Decodes the salt, IV and sealed text (in this order, all before any key is derived), opens
 * the sealed bytes and decodes them as UTF-8. Salt and IV are used at whatever length they have.
 */
export async function decryptHexPayload(
  saltHex: string,
  ivHex: string,
  ciphertextHex: string,
  password: string,
): Promise<string> {
  const salt = hexToBytes(saltHex);
  const iv = hexToBytes(ivHex);
  const sealed = hexToBytes(ciphertextHex);
  const plaintext = await openWithPassword(password, salt, iv, sealed);
  if (plaintext === null) throw EngineError.of("textOpenFailed");
  return decodeUtf8(plaintext);
}

/**
 * Reads the lines leniently: header lines are skipped, the payload starts after the first empty
 * line and may be split over several lines, and everything after the end marker is ignored.
 */
function readBlockLines(text: string): HexPayload {
  let salt = "";
  let iv = "";
  let ciphertext = "";
  let inPayload = false;
  for (const line of trimmedLines(text)) {
    if (line === BEGIN_MARKER) continue;
    if (line === END_MARKER) break;
    if (line.startsWith(SALT_LABEL)) salt = trimWhitespace(line, SALT_LABEL.length);
    else if (line.startsWith(IV_LABEL)) iv = trimWhitespace(line, IV_LABEL.length);
    else if (line === "") inPayload = true;
    else if (inPayload) ciphertext += line;
  }
  if (salt === "" || iv === "" || ciphertext === "") {
    throw EngineError.of("missingMetadata");
  }
  return { salt, iv, ciphertext };
}

/** The text's lines, split at line feeds and trimmed, each read once and only as far as asked. */
function* trimmedLines(text: string): Generator<string> {
  for (let start = 0; start <= text.length;) {
    const feed = text.indexOf("\n", start);
    const end = feed === -1 ? text.length : feed;
    yield trimWhitespace(text, start, end);
    start = end + 1;
  }
}

function readJsonForm(text: string): HexPayload {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    throw EngineError.of("notABlock");
  }
  const salt = nonEmptyTextMember(parsed, "salt");
  const iv = nonEmptyTextMember(parsed, "iv");
  const ciphertext = nonEmptyTextMember(parsed, "ciphertext");
  if (salt === undefined || iv === undefined || ciphertext === undefined) {
    throw EngineError.of("notABlock");
  }
  return { salt, iv, ciphertext };
}

function nonEmptyTextMember(value: unknown, member: string): string | undefined {
  const text = textMember(value, member);
  return text === "" ? undefined : text;
}
