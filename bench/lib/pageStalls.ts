// How long a page stood still while a benchmark worked in it, for the benchmarks of the built page.
import type { Page } from "playwright-core";

/** Starts recording the longest gap between the page's 10 ms timer ticks. */
export async function watchStalls(page: Page): Promise<() => Promise<number>> {
  await page.evaluate(() => {
    const state = { last: performance.now(), longest: 0 };
    (globalThis as unknown as { stalls: typeof state }).stalls = state;
    setInterval(() => {
      const now = performance.now();
      state.longest = Math.max(state.longest, now - state.last);
      state.last = now;
    }, 10);
  });
  return () =>
    page.evaluate(() => (globalThis as unknown as { stalls: { longest: number } }).stalls.longest);
}
