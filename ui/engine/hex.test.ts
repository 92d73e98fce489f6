import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { bytesToHex, EngineError, hexToBytes } from "./index";

const INVALID_HEX = EngineError.of("invalidHex");

describe("bytesToHex", () => {
  it.each([
    [[0x00, 0x0f, 0xa0, 0xff], "000fa0ff"],
    [[], ""],
    [[0x01], "01"],
  ])("writes %j as %j", (bytes, hex) => {
    expect(bytesToHex(Uint8Array.from(bytes))).toBe(hex);
  });

  it("agrees with Node's hexadecimal for any bytes, and reads back", () => {
    fc.assert(
      fc.property(fc.uint8Array({ maxLength: 300 }), (bytes) => {
        const hex = bytesToHex(bytes);
        expect(hex).toBe(Buffer.from(bytes).toString("hex"));
        expect(hexToBytes(hex)).toEqual(bytes);
      }),
    );
  });
});

describe("hexToBytes", () => {
  it.each([
    ["whitespace anywhere", "0A ff\n10", [0x0a, 0xff, 0x10]],
    ["upper and mixed case", "ABcDeF", [0xab, 0xcd, 0xef]],
    ["empty text", "", []],
    ["spaces only", "   ", []],
    ["two non-digits", "zz", [0x00]],
    ["digit then non-digit", "az", [0x0a]],
    ["digit then sign", "7+", [0x07]],
    ["minus then digit", "-1", [0xff]],
    ["minus zero", "-0", [0x00]],
    ["minus f", "-f", [0xf1]],
    ["plus then digit", "+f", [0x0f]],
    ["sign then non-digit", "+z-z", [0x00, 0x00]],
    ["a character beyond U+FFFF is two non-digit units", "😀ab", [0x00, 0xab]],
    ["U+200B is not whitespace", "\u200b0", [0x00]],
    [
      "every whitespace character of the set",
      "\t\n\v\f\r \u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a\u2028\u2029\u202f\u205f\u3000\ufeff1f",
      [0x1f],
    ],
  ])("%s", (_, text, bytes) => {
    expect(hexToBytes(text)).toEqual(Uint8Array.from(bytes));
  });

  it.each([
    ["three digits", "abc"],
    ["odd after whitespace removal", "a b\tc\n"],
    ["U+0085 is not whitespace", "ab\u0085"],
    ["U+200B is not whitespace", "ab\u200b"],
    ["a digit and a character beyond U+FFFF", "a😀"],
  ])("fails on %s", (_, text) => {
    expect(() => hexToBytes(text)).toThrow(INVALID_HEX);
    expect(() => hexToBytes(text)).toThrow(expect.objectContaining({ kind: INVALID_HEX.kind }));
  });
});
