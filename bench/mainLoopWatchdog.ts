// How long the window's main loop keeps the page waiting while the worst of its file work runs
// beside it: a second save of a large container (a copy, the first save only names the file) and,
// all the while, a loop swapping an offered path between a file and a FIFO (RENAME_EXCHANGE), first
// alone, then as later starts keep offering that path. The page polls the running save's job
// state, as it does, and the bench prints each answer's typical and longest wait; the window should
// answer within 100 ms throughout.
// Run with `npx tsx bench/mainLoopWatchdog.ts [size in MiB]` after `make build` (default 4096).
import { execFile, spawn } from "node:child_process";
import { open, stat } from "node:fs/promises";
import { join } from "node:path";
import { promisify } from "node:util";
import { createAppHome, startVirtualDisplay, waitFor } from "../tests/app/harness";
import { closeApp, runInWindowSession, startDriverService } from "../tests/webdriver/drivenApp";
import { WorkspaceWindow } from "../tests/webdriver/workspacePage";

const MiB = 1024 * 1024;
const sizeMiB = Number(process.argv[2] ?? 4096);
const password = "watchdog password 1";

// Records the addresses the page fetches under /native/, so the bench learns the job's id.
const recordFetches = `
  window.hcFetched = [];
  const original = window.fetch;
  window.fetch = (input, init) => { window.hcFetched.push(String(input)); return original(input, init); };`;

// Polls a job's state as fast as answers come, keeping every wait, until told to stop.
const pollJob = `
  const job = arguments[0];
  window.hcWaits = [];
  window.hcPolling = true;
  (async () => {
    while (window.hcPolling) {
      const start = performance.now();
      await fetch("/native/job/" + job).then((answer) => answer.text());
      window.hcWaits.push(performance.now() - start);
    }
  })();`;

// Swaps two paths of one folder for ever: one is a file, the other a FIFO.
const swapLoop = `
import ctypes, os, sys
libc = ctypes.CDLL(None, use_errno=True)
a, b = (p.encode() for p in sys.argv[1:3])
while True:
    libc.renameat2(-100, a, -100, b, 2)
`;

const screen = await startVirtualDisplay();
const home = await createAppHome();
const service = await startDriverService(home, screen.display);
try {
  const picked = join(home.root, "large.bin");
  // Sparse: the sealing reads every byte, but making the file costs nothing.
  const file = await open(picked, "w");
  await file.truncate(sizeMiB * MiB);
  await file.close();
  const app = await WorkspaceWindow.open(await service.startApp(), screen);
  await app.driver.executeScript(recordFetches);
  await runInWindowSession(service, [picked]);
  await app.waitForText("chosen-file-name", "large.bin");
  await app.typeInto("PROTECTION PASSWORD", password);
  await app.press("ENCRYPT & DOWNLOAD");
  await waitFor(
    "the sealing",
    async () =>
      (await app.textOf("status-message").catch(() => "")).startsWith("File encrypted successfully")
        ? true
        : undefined,
    3_600_000,
    500,
  );
  await app.press("DOWNLOAD CONTAINER");
  const first = join(home.downloads, "large.bin.hcipher");
  const size = await waitFor(
    "the first save",
    async () => (await stat(first).catch(() => null))?.size,
  );

  const fetched = (await app.driver.executeScript("return window.hcFetched")) as string[];
  const job = fetched.map((url) => /\/native\/job\/([0-9a-f]{32})/.exec(url)?.[1]).find(Boolean);
  if (job === undefined) throw new Error("the page polled no job");

  const swapped = join(home.root, "swapped.bin");
  const fifo = join(home.root, "swapped.fifo");
  await (await open(swapped, "w")).close();
  await promisify(execFile)("mkfifo", [fifo]);
  const swapper = spawn("python3", ["-c", swapLoop, swapped, fifo], { stdio: "ignore" });

  /** Polls the job through one more save (a copy), with or without later starts offering. */
  async function pollDuringSave(copy: number, offering: boolean): Promise<number[]> {
    let offer = offering;
    const offers = (async () => {
      while (offer) await runInWindowSession(service, [swapped]).catch(() => undefined);
    })();
    await app.driver.executeScript(pollJob, job);
    await app.press("DOWNLOAD CONTAINER");
    const saved = join(home.downloads, `large (${copy}).bin.hcipher`);
    await waitFor(
      `save ${copy}`,
      async () => ((await stat(saved).catch(() => null))?.size === size ? true : undefined),
      3_600_000,
      500,
    );
    const waits = (await app.driver.executeScript(
      "window.hcPolling = false; return window.hcWaits",
    )) as number[];
    offer = false;
    await offers;
    return waits.sort((a, b) => a - b);
  }

  // Each later start also makes the page show the offered file: those waits include the page's
  // own work, which the first phase leaves out.
  const phases = [
    ["swap loop", await pollDuringSave(1, false)],
    ["swap loop and later starts", await pollDuringSave(2, true)],
  ] as const;
  swapper.kill();
  await closeApp(app.driver, service);

  console.log(`the job polled while a ${sizeMiB} MiB container is copied by a second save`);
  console.log(
    `${"beside".padEnd(28)} ${"polls".padStart(6)} ${"median".padStart(9)} ${"99th".padStart(9)} ${"longest".padStart(9)}`,
  );
  for (const [beside, waits] of phases) {
    const at = (share: number) =>
      waits[Math.min(waits.length - 1, Math.floor(share * waits.length))]!.toFixed(0);
    console.log(
      `${beside.padEnd(28)} ${String(waits.length).padStart(6)} ${at(0.5).padStart(6)} ms ${at(0.99).padStart(6)} ms ${at(1).padStart(6)} ms`,
    );
  }
  console.log("target: every answer within 100 ms");
} finally {
  await service.processes.stop().catch(() => undefined);
  await screen.stop();
  await home.remove();
}
