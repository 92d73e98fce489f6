import { afterEach, describe, expect, it, vi } from "vitest";
import { followSave, progressThresholdBytes, withFileProgress } from "./fileProgress";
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

  it("fills the bar with the read, then with the estimated cipher step, never reaching the end", async () => {
    const { shown, show } = recorder();
    await withFileProgress(large, "open", show, async (onRead) => {
      onRead!(large / 4, large);
      onRead!(large, large);
      // Long enough for the rate sample and a few estimates.
      await vi.waitFor(() => expect(shown.length).toBeGreaterThan(5), { timeout: 5000 });
    });
    const finished = shown.length;
    await new Promise((resolve) => setTimeout(resolve, 250));

    expect(shown.slice(0, 4)).toEqual([
      { stage: "read", percent: 0 },
      { stage: "read", percent: 10 },
      { stage: "read", percent: 40 },
      { stage: "open", percent: 40 },
    ]);
    const estimates = shown.slice(4, finished - 1) as OperationProgress[];
    for (const estimate of estimates) {
      expect(estimate.stage).toBe("open");
      expect(estimate.percent).toBeGreaterThanOrEqual(40);
      expect(estimate.percent).toBeLessThan(100);
    }
    const percents = estimates.map((estimate) => estimate.percent);
    expect(percents).toEqual([...percents].sort((a, b) => a - b));
    // The operation's end clears the bar, and nothing is shown after it.
    expect(shown.at(-1)).toBeNull();
    expect(shown).toHaveLength(finished);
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
