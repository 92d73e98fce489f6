// Prints the native shell's figures: binary size, the asset table's stored and served sizes, the
// time to answer one request for each asset, and the time from starting the program until its
// window is mapped and until the page has painted (under Xvfb, sampled by screenshots), beside the
// same for a bare WebKitGTK page (bench/barePage.ts) started in turn on the same display.
import { execFileSync } from "node:child_process";
import { statSync } from "node:fs";
import { resolve } from "node:path";
import {
  appBinary,
  createAppHome,
  shellBuild,
  showsThePage,
  startVirtualDisplay,
} from "../tests/app/harness";
import { bareFirstFrame, timeFirstFrame, type FirstFrame } from "./barePage";

const laterRuns = 5;
const assetBench = resolve(shellBuild, "hc-asset-bench");

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

console.log(`binary ${appBinary}: ${statSync(appBinary).size} bytes`);
console.log("\nanswering one request per asset (resolution, decompression, content type):");
console.log(execFileSync(assetBench, ["200"]).toString());

// One home for each program's runs: the first starts with an empty GL shader cache and no site
// data, as on a new machine; the later ones find them, as on a desktop that has run it before.
// The two programs take turns, so a busy moment of the machine weighs on both alike.
const screen = await startVirtualDisplay();
const appHome = await createAppHome();
const bareHome = await createAppHome();
const app: FirstFrame[] = [];
const bare: FirstFrame[] = [];
try {
  for (let i = 0; i <= laterRuns; i++) {
    app.push(
      await timeFirstFrame(screen, appHome, {
        binary: appBinary,
        title: "Harbor Cipher",
        painted: showsThePage,
      }),
    );
    bare.push(await bareFirstFrame(screen, bareHome));
  }
} finally {
  await appHome.remove();
  await bareHome.remove();
  await screen.stop();
}

const ms = (value: number) => `${value.toFixed(0)} ms`;
const later = (values: number[]) =>
  `median ${ms(median(values.slice(1)))} of ${values.slice(1).map(ms).join(", ")}`;
const mapped = (runs: FirstFrame[]) => runs.map((run) => run.mappedMs);
const painted = (runs: FirstFrame[]) => runs.map((run) => run.paintedMs);
const ratio = (a: number, b: number) => `${(a / b).toFixed(2)}x`;

console.log("start until the window is mapped:");
console.log(`  program    first run ${ms(mapped(app)[0]!)}; later runs ${later(mapped(app))}`);
console.log(`  bare page  first run ${ms(mapped(bare)[0]!)}; later runs ${later(mapped(bare))}`);
console.log("start until the page has painted (screenshots take about 100 ms each):");
console.log(`  program    first run ${ms(painted(app)[0]!)}; later runs ${later(painted(app))}`);
console.log(`  bare page  first run ${ms(painted(bare)[0]!)}; later runs ${later(painted(bare))}`);
console.log(
  `  program / bare page: first run ${ratio(painted(app)[0]!, painted(bare)[0]!)}; ` +
    `later runs ${ratio(median(painted(app).slice(1)), median(painted(bare).slice(1)))} (medians)`,
);
