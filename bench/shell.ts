// Prints the native shell's figures: binary size, the asset table's stored and served sizes, the
// time to answer one request for each asset, and the time from starting the program until its
// window is mapped and until the page has painted (under Xvfb, sampled by screenshots).
import { execFileSync } from "node:child_process";
import { statSync } from "node:fs";
import { resolve } from "node:path";
import {
  appBinary,
  createAppHome,
  launchApp,
  showsThePage,
  startVirtualDisplay,
  waitFor,
} from "../tests/app/harness";

const warmRuns = 3;
const assetBench = resolve(import.meta.dirname, "../build/shell/hc-asset-bench");

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

console.log(`binary ${appBinary}: ${statSync(appBinary).size} bytes`);
console.log("\nanswering one request per asset (resolution, decompression, content type):");
console.log(execFileSync(assetBench, ["200"]).toString());

// One home for every run: the first starts with an empty GL shader cache, as on a new machine;
// the later ones find it warm, as on a desktop that has run the program before.
const screen = await startVirtualDisplay();
const home = await createAppHome();
const mapped: number[] = [];
const painted: number[] = [];
try {
  for (let i = 0; i <= warmRuns; i++) {
    const started = performance.now();
    const app = launchApp({ home, display: screen.display });
    try {
      const id = await screen.waitForWindow("Harbor Cipher", 30_000);
      mapped.push(performance.now() - started);
      const area = await screen.windowGeometry(id);
      await waitFor(
        "the page to paint",
        async () => {
          return showsThePage(await screen.screenshot(), area) ? true : undefined;
        },
        30_000,
        20,
      );
      painted.push(performance.now() - started);
    } finally {
      await app.stop();
    }
  }
} finally {
  await home.remove();
  await screen.stop();
}

const ms = (value: number) => `${value.toFixed(0)} ms`;
const warm = (values: number[]) =>
  `median ${ms(median(values.slice(1)))} of ${values.slice(1).map(ms).join(", ")}`;
console.log("start until the window is mapped:");
console.log(`  first run ${ms(mapped[0]!)}; later runs ${warm(mapped)}`);
console.log("start until the page has painted (screenshots take about 100 ms each):");
console.log(`  first run ${ms(painted[0]!)}; later runs ${warm(painted)}`);
