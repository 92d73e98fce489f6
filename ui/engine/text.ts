// How the engine reads and writes text: UTF-8 both ways, its one whitespace set, and the text
// members of parsed JSON.

/** UTF-8 bytes of a text; an unpaired surrogate becomes U+FFFD. */
export function encodeUtf8(text: string): Uint8Array<ArrayBuffer> {
  return new TextEncoder().encode(text);
}

/** Decodes UTF-8 the WHATWG way: a leading byte order mark is dropped and malformed
 * sequences become U+FFFD, so decoding never fails. */
export function decodeUtf8(bytes: Uint8Array): string {
  return new TextDecoder().decode(bytes);
}

/** The text value of a parsed JSON object's own member, or undefined when the value is not an
 * object, lacks the member or holds something other than a text there. */
export function textMember(value: unknown, member: string): string | undefined {
  if (typeof value !== "object" || value === null || !Object.hasOwn(value, member)) {
    return undefined;
  }
  const text: unknown = (value as Record<string, unknown>)[member];
  return typeof text === "string" ? text : undefined;
}

// The whitespace set: tab to carriage return, the space, the no-break and typographic spaces,
// the line and paragraph separators and the byte order mark. U+0085 and U+200B are deliberately
// not in it. Ranges in ascending order, which `isWhitespace` relies on.
const WHITESPACE_RANGES: ReadonlyArray<readonly [first: number, last: number]> = [
  [0x0009, 0x000d],
  [0x0020, 0x0020],
  [0x00a0, 0x00a0],
  [0x1680, 0x1680],
  [0x2000, 0x200a],
  [0x2028, 0x2029],
  [0x202f, 0x202f],
  [0x205f, 0x205f],
  [0x3000, 0x3000],
  [0xfeff, 0xfeff],
];

const escaped = (unit: number) => "\\u" + unit.toString(16).padStart(4, "0");

const ANY_WHITESPACE = new RegExp(
  "[" +
    WHITESPACE_RANGES.map(([first, last]) =>
      first === last ? escaped(first) : `${escaped(first)}-${escaped(last)}`,
    ).join("") +
    "]",
  "g",
);

function isWhitespace(unit: number): boolean {
  for (const [first, last] of WHITESPACE_RANGES) {
    if (unit < first) return false;
    if (unit <= last) return true;
  }
  return false;
}

/** Removes every whitespace character anywhere in the text. */
export function stripWhitespace(text: string): string {
  return text.replace(ANY_WHITESPACE, "");
}

/**
 * The part of `text` from `start` to `end` without whitespace at either end. It scans inwards
 * from both ends, so it takes time in proportion to the whitespace removed: a pattern anchored
 * at the end would retry every long run inside the text from each of its characters.
 */
export function trimWhitespace(text: string, start = 0, end = text.length): string {
  while (start < end && isWhitespace(text.charCodeAt(start))) start++;
  while (end > start && isWhitespace(text.charCodeAt(end - 1))) end--;
  return text.slice(start, end);
}
