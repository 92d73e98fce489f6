// What the real program costs while nothing happens: the processor time of all its processes (the
// window, its web content and network processes) over 10 s once the page has settled, as a share
// of one core, with the window in front and focused (just shown, and once the page has gone idle
// with no input for its idle time), behind another window (5-10 s and 10-15 s after it took the
// focus), and minimized.
//
// Run with `npx tsx bench/idleWindow.ts [other build/shell folder ...]` after `make build`; each
// further folder (another checkout's build, an older commit's say) is measured in the same run,
// on the same display, beside this checkout's.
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

const run = promisify(execFile);
const title = "Harbor Cipher";
const measureMs = 10_000;
const settleMs = 5_000;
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

async function measureBuild(screen: VirtualDisplay, build: string) {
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
    `Idle processor time of one core over ${measureMs / 1000} s, behind another window over 5-10 s` +
      " and 10-15 s after it took the focus (targets: in front once idle 5 %, behind 1 %)",
  );
  console.log(
    "build                                 in front  front idle   behind  behind later  minimized",
  );
  for (const build of builds) {
    const figures = await measureBuild(screen, build);
    console.log(
      `${build.padEnd(36).slice(-36)} ${percent(figures.front)}    ${percent(figures.frontIdle)} ${percent(figures.behind)}      ${percent(figures.behindLater)} ${percent(figures.minimized)}`,
    );
  }
} finally {
  await screen.stop();
}
