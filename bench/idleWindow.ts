// What the real program costs while nothing happens: the processor time of all its processes (the
// window, its web content and network processes) over 10 s once the page has settled, as a share
// of one core. In front and focused with the decorations running, in each of 10 starts (a start
// can draw slower than another); then, in the last start, once the page has gone idle with no
// input for its idle time, behind another window (5-10 s and 10-15 s after it took the focus),
// and minimized.
//
// Run with `npx tsx bench/idleWindow.ts [other build/shell folder ...]` after `make build`; each
// further folder (another checkout's build, an older commit's say) is measured in the same run,
// on the same display, beside this checkout's. STARTS sets the number of starts.
import { execFile } from "node:child_process";
import { readFile } from "node:fs/promises";
import { resolve } from "node:path";
import { promisify } from "node:util";
import {
  createAppHome,
  launchApp,
  showsThePage,
  startVirtualDisplay,
  waitFor,
  type AppHome,
  type VirtualDisplay,
} from "../tests/app/harness";
import { idleAfterMs } from "../ui/presentation/frame/windowActivity";
import { bareBinary, bareTitle, processesOfHome } from "./barePage";
import { keepFigures } from "./lib/figures";

const run = promisify(execFile);
const title = "Harbor Cipher";
const measureMs = 10_000;
const settleMs = 5_000;
const starts = Number(process.env.STARTS ?? 10);
const builds = [resolve(import.meta.dirname, "../build/shell"), ...process.argv.slice(2)];
const ticksPerSecond = Number((await run("getconf", ["CLK_TCK"])).stdout);

/** Processor time, in clock ticks, of every process whose home is `home`. */
async function processorTicks(home: string): Promise<number> {
  let total = 0;
  for (const entry of await processesOfHome(home)) {
    const stat = await readFile(`/proc/${entry}/stat`, "utf8").catch(() => "");
    // The fields after the command's closing parenthesis; utime and stime are the 14th and 15th.
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    if (fields.length > 13) total += Number(fields[11]) + Number(fields[12]);
  }
  return total;
}

/** The share of one core the home's processes took over `measure` ms after `settle` ms. */
async function idleShare(home: AppHome, settle = settleMs, measure = measureMs): Promise<number> {
  await new Promise((done) => setTimeout(done, settle));
  const before = await processorTicks(home.home);
  const started = performance.now();
  await new Promise((done) => setTimeout(done, measure));
  const ticks = (await processorTicks(home.home)) - before;
  return ticks / ticksPerSecond / ((performance.now() - started) / 1000);
}

/** The window in front, its decorations running, and, when `rest` is set, at rest after it. */
async function measureStart(
  screen: VirtualDisplay,
  build: string,
  rest: boolean,
): Promise<
  { front: number } & Partial<Record<"frontIdle" | "behind" | "behindLater" | "minimized", number>>
> {
  const home = await createAppHome();
  const other = await createAppHome();
  const app = launchApp({ binary: resolve(build, "harbor-cipher"), home, display: screen.display });
  let cover: ReturnType<typeof launchApp> | undefined;
  try {
    const id = await screen.waitForWindow(title, 30_000);
    const area = await screen.windowGeometry(id);
    await waitFor("the page to paint", async () =>
      showsThePage(await screen.screenshot(), area) ? true : undefined,
    );
    await run("xdotool", ["windowactivate", "--sync", id], { env: { DISPLAY: screen.display } });
    const front = await idleShare(home);
    if (!rest) return { front };
    // No input since the window was shown: past the page's idle time now.
    const frontIdle = await idleShare(home, idleAfterMs - measureMs);

    // Another program's window, a still page, takes the focus and covers part of this one.
    cover = launchApp({
      binary: bareBinary,
      args: ["paint"],
      home: other,
      display: screen.display,
    });
    await screen.waitForWindow(bareTitle, 30_000);
    // WebKit makes up pointer moves as the other window takes the focus, which show the page's
    // overlay scrollbar; it fades out again some seconds later. Two halves tell that from a
    // lasting cost.
    const behind = await idleShare(home, settleMs, measureMs / 2);
    const behindLater = await idleShare(home, 0, measureMs / 2);

    await run("xdotool", ["windowminimize", "--sync", id], { env: { DISPLAY: screen.display } });
    const minimized = await idleShare(home);
    return { front, frontIdle, behind, behindLater, minimized };
  } finally {
    await cover?.stop();
    await app.stop();
    await home.remove();
    await other.remove();
  }
}

const percent = (share: number) => `${(share * 100).toFixed(1)} %`.padStart(8);

const screen = await startVirtualDisplay();
try {
  console.log(
    `Idle processor time of one core over ${measureMs / 1000} s: in front with the decorations` +
      ` running in each of ${starts} starts (target 15 % in every one), then in the last start` +
      " once idle (5 %), behind another window over 5-10 s and 10-15 s after it took the focus" +
      " (1 %), and minimized",
  );
  for (const build of builds) {
    const shares: number[] = [];
    for (let start = 1; start < starts; start++) {
      shares.push((await measureStart(screen, build, false)).front);
    }
    const last = await measureStart(screen, build, true);
    shares.push(last.front);
    const fronts = shares.map((share) => percent(share).trim());
    console.log(`${build}\n  in front, each start: ${fronts.join("  ")}`);
    console.log(
      `  front idle ${percent(last.frontIdle!)}   behind ${percent(last.behind!)}   behind later` +
        ` ${percent(last.behindLater!)}   minimized ${percent(last.minimized!)}`,
    );
    if (build === builds[0]) {
      keepFigures("idle window", {
        [`in front, decorations running (least-most of ${starts} starts)`]: `${percent(Math.min(...shares)).trim()} - ${percent(Math.max(...shares)).trim()}`,
        "in front, idle": percent(last.frontIdle!).trim(),
        "behind another window": percent(last.behind!).trim(),
        minimized: percent(last.minimized!).trim(),
      });
    }
  }
} finally {
  await screen.stop();
}
