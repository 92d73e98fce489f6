import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  followSave,
  followShellWork,
  progressThresholdBytes,
  withFileProgress,
} from "./fileProgress";
import type { OperationProgress } from "../../model/types";

const large = progressThresholdBytes + 1;

function recorder() {
  const shown: Array<OperationProgress | null> = [];
  return { shown, show: (progress: OperationProgress | null) => shown.push(progress) };
}

afterEach(() => vi.useRealTimers());

describe("progress of a file operation", () => {
  it("shows nothing for a file of the threshold or less", async () => {
    const { shown, show } = recorder();
    const onRead = await withFileProgress(
      progressThresholdBytes,
      "seal",
      show,
      async (given) => given,
    );
    expect(onRead).toBeUndefined();
    expect(followSave(progressThresholdBytes, show)).toBeUndefined();
    expect(shown).toEqual([]);
  });

  // The estimate follows the clock at a given rate, so each case holds at any machine's speed.
  describe("the estimate of the cipher step", () => {
    beforeEach(() => vi.useFakeTimers({ toFake: ["setInterval", "clearInterval", "performance"] }));

    /**
     * Shows a read of the whole file, then lets the cipher step take `cipherMs` of the clock at an
     * engine measured at `rate` bytes per millisecond; the bar's course from the first estimate on.
     */
    async function follow(rate: number, cipherMs: number) {
      const { shown, show } = recorder();
      await withFileProgress(
        large,
        "open",
        show,
        async (onRead) => {
          onRead!(large / 4, large);
          onRead!(large, large);
          await vi.advanceTimersByTimeAsync(cipherMs);
        },
        async () => rate,
      );
      expect(shown.slice(0, 4)).toEqual([
        { stage: "read", percent: 0 },
        { stage: "read", percent: 10 },
        { stage: "read", percent: 40 },
        { stage: "open", percent: 40 },
      ]);
      // The end clears the bar, and nothing is shown after it.
      expect(shown.at(-1)).toBeNull();
      const ended = shown.length;
      await vi.advanceTimersByTimeAsync(1000);
      expect(shown).toHaveLength(ended);
      return shown.slice(4, -1) as OperationProgress[];
    }

    it("rises with the clock, never reaching the end, even when the engine is slower than measured", async () => {
      // Measured to take two seconds; the engine then takes three.
      const estimates = await follow(large / 2000, 3000);
      expect(estimates.length).toBeGreaterThan(5);
      const percents = estimates.map((estimate) => estimate.percent);
      expect(estimates.every((estimate) => estimate.stage === "open")).toBe(true);
      expect(percents).toEqual([...percents].sort((a, b) => a - b));
      expect(new Set(percents).size).toBe(percents.length);
      expect(percents[0]).toBeGreaterThan(40);
      expect(percents.at(-1)).toBe(99);
    });

    it("jumps to its last step at the first tick when the engine is faster than one", async () => {
      // Measured to take one millisecond: the engine ends soon after the first tick.
      expect(await follow(large, 150)).toEqual([{ stage: "open", percent: 99 }]);
    });

    it("shows no estimate when the engine ends before the first tick", async () => {
      expect(await follow(large, 10)).toEqual([]);
    });
  });

  it("clears the bar when the operation fails, passing its failure on", async () => {
    const { shown, show } = recorder();
    const failing = withFileProgress(large, "seal", show, async (onRead) => {
      onRead!(large / 2, large);
      throw new Error("The file changed while it was being read.");
    });
    await expect(failing).rejects.toThrow("The file changed while it was being read.");
    expect(shown).toEqual([{ stage: "read", percent: 0 }, { stage: "read", percent: 20 }, null]);
  });

  it("follows a save up to its end, then clears the bar", () => {
    const { shown, show } = recorder();
    const onSave = followSave(large, show)!;
    onSave(large / 2, large);
    onSave(large, large);
    expect(shown).toEqual([{ stage: "save", percent: 50 }, null]);
  });
});

describe("progress of a batch the window's shell runs", () => {
  it("shows the bytes of the whole batch, reading while any file uploads, and goes once all ended", () => {
    const { shown, show } = recorder();
    const size = progressThresholdBytes;
    const [uploaded, held] = followShellWork(
      [
        { size, uploading: true },
        { size: 3 * size, uploading: false },
      ],
      "open",
      show,
    );
    held!.work(size, 3 * size);
    uploaded!.read(size / 2, size);
    uploaded!.work(0, size);
    held!.end();
    uploaded!.work(size / 2, size);
    uploaded!.end();
    const text = shown.map((progress) => progress && `${progress.stage} ${progress.percent}`);
    expect(text).toEqual([
      "read 0",
      // A third of the larger file: a quarter of the batch.
      "read 24",
      // And a fifth of the bar for the uploaded half of the smaller one, counted by its size.
      "read 29",
      // Its upload done, the smaller file's job starts at the read share of its part.
      "open 34",
      "open 85",
      "open 92",
      null,
    ]);
  });

  it("shows nothing for a batch of the threshold or less in all", () => {
    const { shown, show } = recorder();
    const half = progressThresholdBytes / 2;
    const items = [half, half].map((size) => ({ size, uploading: false }));
    for (const progress of followShellWork(items, "seal", show)) {
      progress.work(half, half);
      progress.end();
    }
    expect(shown).toEqual([]);
  });
});
