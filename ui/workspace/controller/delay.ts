/** Waits `ms` milliseconds on the page's timer, which tests may fake. */
export function delay(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}
