import { afterEach, describe, expect, it, vi } from "vitest";
import { availableMemory, humanSize, memoryShortage } from "./memoryBudget";

const MiB = 1024 * 1024;
const GiB = 1024 * MiB;

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("available memory", () => {
  it.each<[string, () => Promise<Response>, number | null]>([
    ["a positive integer", async () => Response.json({ availableBytes: 6 * GiB }), 6 * GiB],
    ["not found", async () => new Response("no such path", { status: 404 }), null],
    ["a failed answer", async () => Response.json({ availableBytes: 1 }, { status: 500 }), null],
    ["no JSON", async () => new Response("6442450944"), null],
    ["JSON null", async () => Response.json(null), null],
    ["no member", async () => Response.json({ available: 6 * GiB }), null],
    ["zero", async () => Response.json({ availableBytes: 0 }), null],
    ["a negative number", async () => Response.json({ availableBytes: -1 }), null],
    ["a fraction", async () => Response.json({ availableBytes: 1.5 }), null],
    ["a text", async () => Response.json({ availableBytes: "6442450944" }), null],
    ["beyond exact integers", async () => new Response('{"availableBytes":1e300}'), null],
    ["a refused request", () => Promise.reject(new TypeError("Load failed")), null],
  ])("reads %s as %s", async (_, answer, expected) => {
    const fetch = vi.fn(answer);
    vi.stubGlobal("fetch", fetch);
    expect(await availableMemory()).toBe(expected);
    expect(fetch).toHaveBeenCalledWith("/system/memory", expect.anything());
  });
});

describe("memory shortage", () => {
  it.each<[number, number | null, string | null]>([
    [
      Math.round(3.2 * GiB),
      Math.round(6.1 * GiB),
      "The file is too large to handle in the memory available: 3.2 GB would need about 16.5 GB; 6.1 GB is available.",
    ],
    // Five times the file and 512 MiB fit exactly; one byte more does not.
    [100 * MiB, 1012 * MiB, null],
    [
      100 * MiB + 1,
      1012 * MiB,
      "The file is too large to handle in the memory available: 100.0 MB would need about 1012.0 MB; 1012.0 MB is available.",
    ],
    [
      10,
      300 * MiB,
      "The file is too large to handle in the memory available: 10 B would need about 512.0 MB; 300.0 MB is available.",
    ],
    [50 * GiB, null, null],
  ])("for %s bytes with %s available: %s", (fileBytes, available, message) => {
    expect(memoryShortage(fileBytes, available)).toBe(message);
  });

  it("writes sizes in units of 1024 with one decimal", () => {
    const cases: Array<[number, string]> = [
      [0, "0 B"],
      [1023, "1023 B"],
      [1024, "1.0 KB"],
      [1536, "1.5 KB"],
      [MiB - 1, "1.0 MB"],
      [MiB - 52, "1023.9 KB"],
      [MiB, "1.0 MB"],
      [Math.round(16.5 * GiB), "16.5 GB"],
      [2048 * GiB, "2.0 TB"],
    ];
    for (const [bytes, shown] of cases) expect([bytes, humanSize(bytes)]).toEqual([bytes, shown]);
  });
});
