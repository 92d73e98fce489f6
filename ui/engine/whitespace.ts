// The one whitespace set of the engine: tab to carriage return, the space, the no-break and
// typographic spaces, the line and paragraph separators and the byte order mark. U+0085 and
// U+200B are deliberately not in it. Ranges in ascending order, which `isWhitespace` relies on.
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
