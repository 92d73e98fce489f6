// Read as docs/format.md describes ("Lenient hexadecimal").
import { EngineError } from "./engineError";
import { stripWhitespace } from "./text";

const DIGIT_CODES = new TextEncoder().encode("0123456789abcdef");

/**
 * Lower-case hexadecimal, two digits a byte, no separators. The digits are written as ASCII
 * bytes and decoded once: a text grown two digits at a time takes seconds for a large block.
 */
export function bytesToHex(bytes: Uint8Array): string {
  const digits = new Uint8Array(bytes.length * 2);
  for (let i = 0; i < bytes.length; i++) {
    digits[2 * i] = DIGIT_CODES[bytes[i]! >> 4]!;
    digits[2 * i + 1] = DIGIT_CODES[bytes[i]! & 0x0f]!;
  }
  return new TextDecoder().decode(digits);
}

/**
 * Reads hexadecimal leniently: whitespace is ignored and a pair that is not two digits still
 * gives a byte (which later fails authentication), so only an odd length is an error.
 */
export function hexToBytes(text: string): Uint8Array<ArrayBuffer> {
  const units = stripWhitespace(text);
  if (units.length % 2 !== 0) throw EngineError.of("invalidHex");
  const bytes = new Uint8Array(units.length / 2);
  for (let i = 0; i < bytes.length; i++) {
    bytes[i] = pairToByte(units.charCodeAt(2 * i), units.charCodeAt(2 * i + 1));
  }
  return bytes;
}

const PLUS = 0x2b;
const MINUS = 0x2d;

function pairToByte(first: number, second: number): number {
  const high = digitValue(first);
  const low = digitValue(second);
  if (high !== undefined) return low === undefined ? high : high * 16 + low;
  if (low === undefined) return 0;
  if (first === PLUS) return low;
  if (first === MINUS) return (256 - low) % 256;
  return 0;
}

function digitValue(unit: number): number | undefined {
  if (unit >= 0x30 && unit <= 0x39) return unit - 0x30;
  if (unit >= 0x61 && unit <= 0x66) return unit - 0x61 + 10;
  if (unit >= 0x41 && unit <= 0x46) return unit - 0x41 + 10;
  return undefined;
}
