import { describe, expect, it } from "vitest";
import { formatKilobytes } from "./numbers";

describe("formatKilobytes", () => {
  it("writes one decimal, rounds halves up and never groups digits", () => {
    const cases: Array<[number, string]> = [
      [0, "0.0"],
      [1, "0.0"],
      // 51 bytes are 0.0498 KB, 52 bytes 0.0508 KB: the step to 0.1 lies between them.
      [51, "0.0"],
      [52, "0.1"],
      // 256 bytes are exactly 0.25 KB and 2816 bytes 2.75 KB: halves go up.
      [255, "0.2"],
      [256, "0.3"],
      [2816, "2.8"],
      [1023, "1.0"],
      [1024, "1.0"],
      [1536, "1.5"],
      [1048576, "1024.0"],
      [1048575, "1024.0"],
      [1048523, "1023.9"],
      [268435456, "262144.0"],
      [10_000_000_000, "9765625.0"],
    ];
    for (const [bytes, shown] of cases)
      expect([bytes, formatKilobytes(bytes)]).toEqual([bytes, shown]);
  });
});
