// The one whitespace set of the engine: tab to carriage return, the space, the no-break and
// typographic spaces, the line and paragraph separators and the byte order mark. U+0085 and
// U+200B are deliberately not in it.
const WHITESPACE =
  "\\u0009-\\u000D\\u0020\\u00A0\\u1680\\u2000-\\u200A\\u2028\\u2029\\u202F\\u205F\\u3000\\uFEFF";

const ANY_WHITESPACE = new RegExp(`[${WHITESPACE}]`, "g");
const OUTER_WHITESPACE = new RegExp(`^[${WHITESPACE}]+|[${WHITESPACE}]+$`, "g");

/** Removes every whitespace character anywhere in the text. */
export function stripWhitespace(text: string): string {
  return text.replace(ANY_WHITESPACE, "");
}

/** Removes whitespace from both ends of the text. */
export function trimWhitespace(text: string): string {
  return text.replace(OUTER_WHITESPACE, "");
}
