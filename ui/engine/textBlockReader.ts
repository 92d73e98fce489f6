import { EngineError } from "./engineError";
import { decryptHexPayload } from "./hexPayload";
import { textMember } from "./jsonMember";
import { BEGIN_MARKER, END_MARKER, IV_LABEL, SALT_LABEL, type HexPayload } from "./textBlockFormat";
import { trimWhitespace } from "./whitespace";

const NOT_A_BLOCK = "The text block does not contain a valid Harbor Cipher signature or format.";
const MISSING_METADATA =
  "Crucial encryption metadata (Salt, IV, or Payload) is missing from the text.";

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
  if (salt === "" || iv === "" || ciphertext === "") throw new EngineError(MISSING_METADATA);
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
    throw new EngineError(NOT_A_BLOCK);
  }
  const salt = nonEmptyTextMember(parsed, "salt");
  const iv = nonEmptyTextMember(parsed, "iv");
  const ciphertext = nonEmptyTextMember(parsed, "ciphertext");
  if (salt === undefined || iv === undefined || ciphertext === undefined) {
    throw new EngineError(NOT_A_BLOCK);
  }
  return { salt, iv, ciphertext };
}

function nonEmptyTextMember(value: unknown, member: string): string | undefined {
  const text = textMember(value, member);
  return text === "" ? undefined : text;
}
