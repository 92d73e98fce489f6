// The one rule for the name a file is saved under, as the window and hcipher apply it: a restored
// file's name comes from a container anyone can write, so what the page shows must be what is
// saved, and neither may hide, spoof or leave the folder.
import { invisibleRanges } from "./invisibleCharacters";
import { decodeUtf8, encodeUtf8 } from "./text";

// Longest file name, in bytes, that common Linux file systems accept.
const MAX_NAME_BYTES = 255;
// A dotted part at the end counts as an extension up to this length; longer ones, or ones with a
// space, are words of the name ("v1.2 Quarterly board report.pdf" has one extension).
const MAX_EXTENSION_BYTES = 16;
const MAX_EXTENSIONS_BYTES = 32;

const DOT = 0x2e;
const SPACE = 0x20;

// Control characters make a name one a terminal obeys; bidirectional controls make it read as
// another ("fdp.sh" shown as "hs.pdf"); invisible characters and line separators hide what it
// starts with ("\u200b.bashrc" shown as a dot-file) or break it over lines. The table holds every
// one of them that Unicode knows (invisibleCharacters.ts).
function isControl(c: number): boolean {
  let low = 0;
  let high = invisibleRanges.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (invisibleRanges[middle]![1] < c) low = middle + 1;
    else high = middle;
  }
  return low < invisibleRanges.length && invisibleRanges[low]![0] <= c;
}

/**
 * A stored text as it may be shown: each control, format or bidirectional control, line or
 * paragraph separator and other character that shows as nothing becomes "_", and a lone surrogate
 * U+FFFD, as it would in UTF-8.
 */
export function shownText(text: string): string {
  let shown = "";
  for (const character of text) {
    const c = character.codePointAt(0)!;
    if (isControl(c)) shown += "_";
    else if (c >= 0xd800 && c <= 0xdfff) shown += "\ufffd";
    else shown += character;
  }
  return shown;
}

/**
 * The name a file suggested as `suggested` is saved under, before any number is added for a
 * taken name: what `shownText` replaces and "/" become "_"; leading dots go, and a
 * leading "-" or "~" becomes "_"; what is left empty is "download"; a name over 255 bytes of
 * UTF-8 loses characters before its extensions.
 */
export function savedFileName(suggested: string): string {
  let name = shownText(suggested).replaceAll("/", "_");
  // Leading dots would hide the file, or make it one a shell reads at start-up.
  name = name.replace(/^\.+/, "");
  if (name === "") name = "download";
  // A leading "-" reads as an option and "~" as the home folder to the commands that meet it.
  if (name.startsWith("-") || name.startsWith("~")) name = "_" + name.slice(1);
  return shortened(name);
}

function shortened(name: string): string {
  const bytes = encodeUtf8(name);
  if (bytes.length <= MAX_NAME_BYTES) return name;
  const kept = extensionsStart(bytes);
  const body = shortenedUtf8(bytes.subarray(0, kept), MAX_NAME_BYTES - (bytes.length - kept));
  return decodeUtf8(body) + decodeUtf8(bytes.subarray(kept));
}

// Where the extensions at the end of `name` begin (its length when it has none). A leading dot
// starts no extension.
function extensionsStart(name: Uint8Array): number {
  let start = name.length;
  while (start > 0) {
    const dot = name.lastIndexOf(DOT, start - 1);
    if (dot <= 0) break;
    const part = name.subarray(dot, start);
    if (
      part.length > MAX_EXTENSION_BYTES ||
      part.includes(SPACE) ||
      name.length - dot > MAX_EXTENSIONS_BYTES
    ) {
      break;
    }
    start = dot;
  }
  return start;
}

const isContinuation = (byte: number | undefined) => byte !== undefined && (byte & 0xc0) === 0x80;

// Cuts UTF-8 `text` to at most `limit` bytes, never below its first character and never inside
// one; a cut name loses the spaces and dots it would otherwise end with.
function shortenedUtf8(text: Uint8Array, limit: number): Uint8Array {
  if (text.length <= limit) return text;
  let end = limit;
  while (end > 0 && isContinuation(text[end])) end--;
  if (end === 0) {
    end = 1;
    while (end < text.length && isContinuation(text[end])) end++;
  }
  while (end > 1 && (text[end - 1] === SPACE || text[end - 1] === DOT)) end--;
  return text.subarray(0, end);
}
