/**
 * The Apple icon container: the signature "icns" and the whole length, then one entry per
 * image, each a four-letter type, its length (header included) and a PNG. Lengths are 32-bit
 * big-endian.
 */

/** The PNG entry types by edge in pixels; the "@2x" types show half that many points. */
export const icnsTypes = {
  icp4: 16,
  icp5: 32,
  ic11: 32,
  ic12: 64,
  ic07: 128,
  ic13: 256,
  ic08: 256,
  ic14: 512,
  ic09: 512,
} as const;

export type IcnsType = keyof typeof icnsTypes;

const headerLength = 8;

function header(type: string, length: number): Buffer {
  const bytes = Buffer.alloc(headerLength);
  bytes.write(type, 0, "ascii");
  bytes.writeUInt32BE(length, 4);
  return bytes;
}

export function packIcns(entries: ReadonlyArray<readonly [IcnsType, Uint8Array]>): Buffer {
  const parts = entries.flatMap(([type, png]) => [
    header(type, headerLength + png.length),
    Buffer.from(png),
  ]);
  const length = headerLength + parts.reduce((sum, part) => sum + part.length, 0);
  return Buffer.concat([header("icns", length), ...parts]);
}

/** The entries of an icon container, in file order; throws when the structure does not add up. */
export function readIcns(file: Uint8Array): Array<[string, Buffer]> {
  const bytes = Buffer.from(file);
  if (bytes.length < headerLength || bytes.toString("ascii", 0, 4) !== "icns") {
    throw new Error("not an icns file");
  }
  if (bytes.readUInt32BE(4) !== bytes.length) throw new Error("icns length does not match");
  const entries: Array<[string, Buffer]> = [];
  for (let at = headerLength; at < bytes.length;) {
    const length = at + headerLength <= bytes.length ? bytes.readUInt32BE(at + 4) : 0;
    if (length < headerLength || at + length > bytes.length)
      throw new Error("icns entry cut short");
    entries.push([
      bytes.toString("ascii", at, at + 4),
      bytes.subarray(at + headerLength, at + length),
    ]);
    at += length;
  }
  return entries;
}
