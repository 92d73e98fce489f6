// Prints the native shell's figures: binary size, the asset table's stored and served sizes, the
// time to answer one request for each asset, and the time from starting the program until its
// window is mapped and until the page has painted (under Xvfb, sampled by screenshots), beside the
// same for a bare WebKitGTK page (bench/barePage.ts) started in turn on the same display.
// BEFORE=PATH adds another build of the program (the one before a change) to every round.
import { execFileSync } from "node:child_process";
import { statSync } from "node:fs";
import { resolve } from "node:path";
import {
  appBinary,
  createAppHome,
  shellBuild,
  showsThePage,
  startVirtualDisplay,
  type AppHome,
} from "../tests/app/harness";
import { bareFirstFrame, timeFirstFrame, type FirstFrame } from "./barePage";
import { keepFigures, type Figures } from "./lib/figures";

const laterRuns = 7;
const assetBench = resolve(shellBuild, "hc-asset-bench");

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

console.log(`binary ${appBinary}: ${statSync(appBinary).size} bytes`);
console.log("\nanswering one request per asset (resolution, decompression, content type):");
console.log(execFileSync(assetBench, ["200"]).toString());

interface Contender {
  label: string;
  start: (home: AppHome) => Promise<FirstFrame>;
  home?: AppHome;
  runs: FirstFrame[];
}

const program = (binary: string) => (home: AppHome) =>
  timeFirstFrame(screen, home, { binary, title: "Harbor Cipher", painted: showsThePage });

// One home for each program's runs: the first starts with an empty GL shader cache and no site
// data, as on a new machine; the later ones find them, as on a desktop that has run it before.
// The programs take turns, each round started by the next one, so that neither a busy moment of
// the machine nor the one before in a round (ending, writing its data) weighs on one more.
const screen = await startVirtualDisplay();
const before = process.env.BEFORE;
const contenders: Contender[] = [
  { label: "program", start: program(appBinary), runs: [] },
  ...(before ? [{ label: "before", start: program(before), runs: [] }] : []),
  { label: "bare page", start: (home: AppHome) => bareFirstFrame(screen, home), runs: [] },
];
try {
  for (const contender of contenders) contender.home = await createAppHome();
  for (let i = 0; i <= laterRuns; i++) {
    const round = [
      ...contenders.slice(i % contenders.length),
      ...contenders.slice(0, i % contenders.length),
    ];
    for (const contender of round) contender.runs.push(await contender.start(contender.home!));
  }
} finally {
  for (const contender of contenders) await contender.home?.remove();
  await screen.stop();
}

const ms = (value: number) => `${value.toFixed(0)} ms`;
const later = (values: number[]) =>
  `median ${ms(median(values.slice(1)))} of ${values.slice(1).map(ms).join(", ")}`;
const ratio = (a: number, b: number) => `${(a / b).toFixed(2)}x`;
const bare = contenders.at(-1)!;
const column = Math.max(...contenders.map((contender) => contender.label.length)) + 2;

const kept: Figures = {};
for (const [title, phase] of [
  ["start until the window is mapped:", (run: FirstFrame) => run.mappedMs],
  [
    "start until the page has painted (screenshots take about 100 ms each):",
    (run: FirstFrame) => run.paintedMs,
  ],
] as const) {
  console.log(title);
  for (const contender of contenders) {
    const values = contender.runs.map(phase);
    console.log(
      `  ${contender.label.padEnd(column)}first run ${ms(values[0]!)}; later runs ${later(values)}`,
    );
    if (contender.label !== "before") {
      const what = `${contender.label}, ${title.slice(0, title.indexOf(":")).replace(/ \(.*/, "")}`;
      kept[`${what}, first run`] = ms(values[0]!);
      kept[`${what}, later runs (median)`] = ms(median(values.slice(1)));
    }
  }
}
keepFigures("start-up", kept);
for (const contender of contenders.slice(0, -1)) {
  const painted = contender.runs.map((run) => run.paintedMs);
  const barePainted = bare.runs.map((run) => run.paintedMs);
  console.log(
    `  ${contender.label} / bare page: first run ${ratio(painted[0]!, barePainted[0]!)}; ` +
      `later runs ${ratio(median(painted.slice(1)), median(barePainted.slice(1)))} (medians)`,
  );
}
