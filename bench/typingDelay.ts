// How late typed keys reach the page, with the window's endless decorations running (as while
// someone works in it) and with them still (a desktop that asks for less motion), on a quiet
// machine and with `stress-ng --cpu 2` keeping both cores busy: keys sent one at a time with
// xdotool, 20 a second, into the text module's field of the real program under Xvfb, each key's
// delay from its sending to the page's input event, on the same clock. Targets at the 90th
// percentile: 50 ms quiet, 100 ms under load.
// Run with `npx tsx bench/typingDelay.ts [keys]` after `make build` (default 60 keys).
import { execFile, spawn } from "node:child_process";
import { promisify } from "node:util";
import { createAppHome, startVirtualDisplay, waitFor } from "../tests/app/harness";
import { closeApp, startDriverService } from "../tests/webdriver/drivenApp";
import { WorkspaceWindow } from "../tests/webdriver/workspacePage";

const keys = Number(process.argv[2] ?? 60);
const keyIntervalMs = 50;
const run = promisify(execFile);

const screen = await startVirtualDisplay();
const x = (...args: string[]) => run("xdotool", args, { env: { DISPLAY: screen.display } });

/** Each key's delay in milliseconds, in the order sent. */
async function keyDelays(decorations: boolean): Promise<number[]> {
  const home = await createAppHome({ reducedMotion: !decorations });
  const service = await startDriverService(home, screen.display);
  try {
    const app = await WorkspaceWindow.open(await service.startApp(), screen);
    await app.driver.executeScript(`
      const field = document.querySelector("[data-testid=module-area] textarea");
      window.typedAt = [];
      field.addEventListener("input", () => window.typedAt.push(Date.now()));
      field.focus();`);
    await x("windowactivate", "--sync", await screen.waitForWindow("Harbor Cipher"));
    const sentAt: number[] = [];
    for (let i = 0; i < keys; i++) {
      const next = (sentAt[0] ?? Date.now()) + i * keyIntervalMs;
      await new Promise((wait) => setTimeout(wait, Math.max(0, next - Date.now())));
      sentAt.push(Date.now());
      await x("key", "--clearmodifiers", "a");
    }
    const typedAt = await waitFor(
      "every key to reach the page",
      async () => {
        const seen = (await app.driver.executeScript("return window.typedAt")) as number[];
        return seen.length === keys ? seen : undefined;
      },
      60_000,
    );
    await closeApp(app.driver, service);
    return typedAt.map((at, i) => at - sentAt[i]!);
  } finally {
    await service.processes.stop();
    await home.remove();
  }
}

const figure = (sorted: number[], share: number) =>
  `${sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))]!.toFixed(0)} ms`.padStart(
    8,
  );

try {
  console.log(`${keys} keys typed 20 a second into the text field: delay until the page has each`);
  console.log("machine  decorations        median      90 %       max");
  for (const loaded of [false, true]) {
    // Bounded, and ended whatever happens.
    const load = loaded
      ? spawn("stress-ng", ["--cpu", "2", "--timeout", "600s", "--quiet"], { stdio: "ignore" })
      : undefined;
    try {
      for (const decorations of [true, false]) {
        const sorted = (await keyDelays(decorations)).sort((a, b) => a - b);
        console.log(
          `${(loaded ? "loaded" : "quiet").padEnd(8)} ${(decorations ? "running" : "still").padEnd(16)} ${figure(sorted, 0.5)}  ${figure(sorted, 0.9)}  ${figure(sorted, 1)}`,
        );
      }
    } finally {
      load?.kill();
    }
  }
} finally {
  await screen.stop();
}
