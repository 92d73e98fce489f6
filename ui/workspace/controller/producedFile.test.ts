import { describe, expect, it } from "vitest";
import { HEADER_LENGTH } from "../../engine";
import { ProducedFile } from "./producedFile";

const MiB = 1024 * 1024;

function patterned(length: number, seed: number): Uint8Array<ArrayBuffer> {
  const bytes = new Uint8Array(length);
  for (let i = 0; i < length; i++) bytes[i] = (i * 13 + seed + (i >>> 12)) % 253;
  return bytes;
}

describe("ProducedFile", () => {
  it.each([
    ["no bytes", [new Uint8Array(0)]],
    ["a header and a small body", [patterned(HEADER_LENGTH, 1), patterned(1000, 2)]],
    [
      "a body of several slices and a part",
      [patterned(HEADER_LENGTH, 3), patterned(2 * 16 * MiB + 999, 4)],
    ],
  ])("saves %s as one blob of its parts in order, reporting progress", async (_, parts) => {
    const file = new ProducedFile(parts, "application/octet-stream");
    const whole = Buffer.concat(parts);
    expect(file.size).toBe(whole.length);
    const reports: number[] = [];
    const blob = await file.blob((done, total) => {
      expect(total).toBe(whole.length);
      reports.push(done);
    });
    expect(blob.type).toBe("application/octet-stream");
    expect(Buffer.from(await blob.arrayBuffer()).equals(whole)).toBe(true);
    expect(reports).toEqual([...reports].sort((a, b) => a - b));
    if (whole.length > 0) expect(reports.at(-1)).toBe(whole.length);
  });

  it("makes its blob once: every later save gets the same one", async () => {
    const file = new ProducedFile([patterned(100, 5)], "x/y");
    const [first, second] = await Promise.all([file.blob(), file.blob()]);
    expect(second).toBe(first);
    expect(await file.blob()).toBe(first);
    expect(file.size).toBe(100);
  });
});
