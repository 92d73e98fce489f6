import { describe, expect, it } from "vitest";
import { readBlobInto } from "./blobReading";

const MiB = 1024 * 1024;

/** Bytes that differ from one position to the next, so a slice in the wrong place shows. */
function patterned(length: number): Uint8Array<ArrayBuffer> {
  const bytes = new Uint8Array(length);
  for (let i = 0; i < length; i++) bytes[i] = (i * 7 + (i >>> 16)) % 251;
  return bytes;
}

describe("readBlobInto", () => {
  it.each([
    ["an empty blob", 0],
    ["a blob under one slice", 1000],
    ["a blob of several slices and a part", 3 * 16 * MiB + 12_345],
  ])("reads %s to its place in the target, reporting progress up to the whole", async (_, size) => {
    const content = patterned(size);
    const target = new Uint8Array(size + 7).fill(0xee);
    const reports: number[] = [];
    await readBlobInto(new Blob([content]), target, 5, (read, total) => {
      expect(total).toBe(size);
      reports.push(read);
    });
    expect(Buffer.from(target.subarray(5, 5 + size)).equals(Buffer.from(content))).toBe(true);
    expect([...target.subarray(0, 5), ...target.subarray(5 + size)]).toEqual(Array(7).fill(0xee));
    expect(reports).toEqual([...reports].sort((a, b) => a - b));
    expect(reports.at(-1) ?? 0).toBe(size);
  });
});
