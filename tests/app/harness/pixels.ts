import type { Screenshot } from "./virtualDisplay";

export interface Region {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The share of pixels in `region` (default: the whole screen) for which `test` holds. */
export function shareOfPixels(
  shot: Screenshot,
  test: (r: number, g: number, b: number) => boolean,
  region: Region = { x: 0, y: 0, width: shot.width, height: shot.height },
): number {
  let matching = 0;
  for (let y = region.y; y < region.y + region.height; y++) {
    for (let x = region.x; x < region.x + region.width; x++) {
      const i = (y * shot.width + x) * 3;
      if (test(shot.rgb[i]!, shot.rgb[i + 1]!, shot.rgb[i + 2]!)) matching++;
    }
  }
  return matching / (region.width * region.height);
}

/** Near-black with a blue cast: the page's dark navy ground. */
export const isDarkNavy = (r: number, g: number, b: number) => r + g + b < 120 && b >= r;

/** Clearly cyan: the accent colour of titles and glows. */
export const isCyan = (r: number, g: number, b: number) => g > 120 && b > 140 && r < g - 60;

/** True when the two screenshots differ in any pixel of `region`. */
export function regionsDiffer(a: Screenshot, b: Screenshot, region: Region): boolean {
  for (let y = region.y; y < region.y + region.height; y++) {
    const start = (y * a.width + region.x) * 3;
    const end = start + region.width * 3;
    if (!a.rgb.subarray(start, end).equals(b.rgb.subarray(start, end))) return true;
  }
  return false;
}

/** The page has painted: mostly its dark navy ground, with some cyan (titles, glows). */
export function showsThePage(shot: Screenshot, window: Region): boolean {
  return (
    shareOfPixels(shot, isDarkNavy, window) > 0.5 && shareOfPixels(shot, isCyan, window) > 0.0002
  );
}
