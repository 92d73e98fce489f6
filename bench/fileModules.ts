// File modules benchmark: encrypting and decrypting 64 and 256 MiB files through the built page
// in headless Chromium, as a user would: the file is picked through the module's chooser, the
// action button pressed, the result saved through the result panel's download button.
// Run with `npx tsx bench/fileModules.ts [size in MiB ...]` after `make ui`.
//
// Figures, per operation:
// - time from the press to the success status, and the same less the module's fixed wait;
// - the longest gap between the page's own 10 ms timer ticks while the operation ran: how long
//   the page stood still (a frozen page would show the whole operation here);
// - peak memory above the baseline before the press, as a multiple of the file size: the
//   kernel's high-water mark of resident memory (VmHWM, reset through /proc/<pid>/clear_refs) of
//   the renderer processes and of the browser process, which keeps the blobs; and the highest
//   sum over all of Chromium's processes, sampled every 20 ms;
// - the time to hand the result to the download and for the download to be written.
import { createHash, randomFillSync } from "node:crypto";
import { createReadStream } from "node:fs";
import { mkdtemp, readdir, readFile, rm, stat, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { launchBrowser } from "../tests/e2e/browser";
import { settledModuleArea } from "../tests/e2e/builtPage";
import { serveBuiltPage } from "../tests/e2e/staticServer";
import { watchStalls } from "./lib/pageStalls";

const MiB = 1024 * 1024;
const PASSWORD = "benchmark password 1";
const sizesMiB = process.argv.length > 2 ? process.argv.slice(2).map(Number) : [64, 256];

interface ChromiumProcess {
  pid: number;
  kind: "browser" | "renderer" | "other";
}

/** Chromium's processes: every descendant of this process whose command is Chromium's. */
async function chromiumProcesses(): Promise<ChromiumProcess[]> {
  const parents = new Map<number, number>();
  const commands = new Map<number, string>();
  for (const entry of await readdir("/proc")) {
    const pid = Number(entry);
    if (!Number.isInteger(pid)) continue;
    try {
      const statLine = await readFile(`/proc/${pid}/stat`, "utf8");
      parents.set(pid, Number(statLine.slice(statLine.lastIndexOf(")") + 2).split(" ")[1]));
      commands.set(pid, (await readFile(`/proc/${pid}/cmdline`, "utf8")).replaceAll("\0", " "));
    } catch {
      // The process ended while the table was read.
    }
  }
  const descends = (pid: number): boolean => {
    for (let at = parents.get(pid); at !== undefined && at > 1; at = parents.get(at))
      if (at === process.pid) return true;
    return false;
  };
  return [...commands]
    .filter(([pid, command]) => command.includes("chromium") && descends(pid))
    .map(([pid, command]) => ({
      pid,
      kind: !command.includes("--type=")
        ? "browser"
        : command.includes("--type=renderer")
          ? "renderer"
          : "other",
    }));
}

async function memoryField(pid: number, field: "VmRSS" | "VmHWM"): Promise<number> {
  try {
    const status = await readFile(`/proc/${pid}/status`, "utf8");
    return Number(status.match(new RegExp(`${field}:\\s+(\\d+) kB`))?.[1] ?? 0) * 1024;
  } catch {
    return 0;
  }
}

async function sum(pids: number[], field: "VmRSS" | "VmHWM"): Promise<number> {
  const values = await Promise.all(pids.map((pid) => memoryField(pid, field)));
  return values.reduce((total, value) => total + value, 0);
}

/** Watches Chromium's memory from now until `stop`; peaks are in bytes above the baseline. */
async function watchMemory() {
  const processes = await chromiumProcesses();
  const pids = (kind: ChromiumProcess["kind"]) =>
    processes.filter((p) => p.kind === kind).map((p) => p.pid);
  const all = processes.map((p) => p.pid);
  const baseline = {
    renderer: await sum(pids("renderer"), "VmRSS"),
    browser: await sum(pids("browser"), "VmRSS"),
    total: await sum(all, "VmRSS"),
  };
  for (const pid of all) await writeFile(`/proc/${pid}/clear_refs`, "5").catch(() => {});
  let peakTotal = baseline.total;
  let sampling = Promise.resolve();
  const timer = setInterval(() => {
    sampling = sampling.then(async () => {
      peakTotal = Math.max(peakTotal, await sum(all, "VmRSS"));
    });
  }, 20);
  return async () => {
    clearInterval(timer);
    await sampling;
    return {
      renderer: (await sum(pids("renderer"), "VmHWM")) - baseline.renderer,
      browser: (await sum(pids("browser"), "VmHWM")) - baseline.browser,
      total: peakTotal - baseline.total,
    };
  };
}

async function sha256(path: string): Promise<string> {
  const hash = createHash("sha256");
  for await (const chunk of createReadStream(path)) hash.update(chunk as Buffer);
  return hash.digest("hex");
}

async function writeRandomFile(path: string, bytes: number): Promise<void> {
  const chunk = new Uint8Array(16 * MiB);
  const parts: Uint8Array[] = [];
  for (let written = 0; written < bytes; written += chunk.length)
    parts.push(randomFillSync(new Uint8Array(Math.min(chunk.length, bytes - written))));
  await writeFile(path, parts);
}

interface Outcome {
  seconds: number;
  waitSeconds: number;
  longestStallMs: number;
  memory: { renderer: number; browser: number; total: number };
  saveSeconds: number;
  savedPath: string;
}

/** Runs one module's operation on the file at `inputPath` and saves its result. */
async function runModule(
  page: Page,
  module: { nav: string; button: string; success: string; save: string; waitMs: number },
  inputPath: string,
  savedPath: string,
): Promise<Outcome> {
  await page.getByRole("button", { name: module.nav }).click();
  const [chooser] = await Promise.all([
    page.waitForEvent("filechooser"),
    page.getByTestId("drop-zone").click(),
  ]);
  await chooser.setFiles(inputPath);
  await page.getByLabel("PROTECTION PASSWORD").fill(PASSWORD);

  const stalls = await watchStalls(page);
  const memory = await watchMemory();
  const started = performance.now();
  await page.getByRole("button", { name: module.button }).click();
  await page.waitForFunction(
    (message) => document.querySelector("[data-testid=status-message]")?.textContent === message,
    module.success,
    { polling: 20, timeout: 600_000 },
  );
  const seconds = (performance.now() - started) / 1000;
  const peaks = await memory();
  const longestStallMs = await stalls();

  const saveStarted = performance.now();
  const [download] = await Promise.all([
    page.waitForEvent("download"),
    page.getByRole("button", { name: module.save }).click(),
  ]);
  await download.saveAs(savedPath);
  const saveSeconds = (performance.now() - saveStarted) / 1000;
  return {
    seconds,
    waitSeconds: module.waitMs / 1000,
    longestStallMs,
    memory: peaks,
    saveSeconds,
    savedPath,
  };
}

function report(operation: string, sizeMiB: number, outcome: Outcome): void {
  const multiple = (bytes: number) => `${(bytes / (sizeMiB * MiB)).toFixed(2)}x`;
  const engineSeconds = outcome.seconds - outcome.waitSeconds;
  console.log(
    [
      operation.padEnd(8),
      `${sizeMiB} MiB`.padStart(8),
      `${(outcome.seconds * 1000).toFixed(0)} ms`.padStart(10),
      `${(engineSeconds * 1000).toFixed(0)} ms`.padStart(10),
      (sizeMiB / engineSeconds).toFixed(0).padStart(6),
      `${outcome.longestStallMs.toFixed(0)} ms`.padStart(8),
      multiple(outcome.memory.renderer).padStart(9),
      multiple(outcome.memory.browser).padStart(8),
      multiple(outcome.memory.total).padStart(7),
      `${(outcome.saveSeconds * 1000).toFixed(0)} ms`.padStart(9),
    ].join("  "),
  );
}

const encryptModule = {
  nav: "ENCRYPT FILE",
  button: "ENCRYPT & DOWNLOAD",
  success: "File encrypted successfully. Use the Download Container button to save it.",
  save: "DOWNLOAD CONTAINER",
  waitMs: 800,
};
const decryptModule = {
  nav: "DECRYPT FILE",
  button: "DECRYPT & DOWNLOAD",
  success: "Container decrypted successfully. Use the Download File button to save it.",
  save: "DOWNLOAD FILE",
  waitMs: 850,
};

async function main(): Promise<void> {
  const server = await serveBuiltPage();
  const browser = await launchBrowser();
  const directory = await mkdtemp(join(tmpdir(), "harbor-cipher-bench-"));
  try {
    console.log(
      "time: press to success status; engine: less the module's fixed wait; stall: longest gap" +
        " between the page's 10 ms ticks;\npeaks above baseline as multiples of the file size:" +
        " renderer and browser VmHWM, all of Chromium sampled; save: download written",
    );
    console.log(
      "module        size        time    engine   MiB/s     stall  renderer  browser    all       save",
    );
    for (const sizeMiB of sizesMiB) {
      const inputPath = join(directory, `bench-${sizeMiB}.bin`);
      await writeRandomFile(inputPath, sizeMiB * MiB);
      // A fresh page per size, so one size's results do not weigh on the next.
      const page = await browser.context.newPage();
      await page.goto(server.origin + "/");
      await settledModuleArea(page);
      const encrypted = await runModule(page, encryptModule, inputPath, `${inputPath}.hcipher`);
      report("encrypt", sizeMiB, encrypted);
      const containerBytes = (await stat(encrypted.savedPath)).size;
      const restoredPath = join(directory, `restored-${sizeMiB}.bin`);
      const decrypted = await runModule(page, decryptModule, encrypted.savedPath, restoredPath);
      report("decrypt", sizeMiB, decrypted);
      const same = (await sha256(inputPath)) === (await sha256(restoredPath));
      if (
        !same ||
        containerBytes !==
          sizeMiB * MiB +
            61 +
            `{"name":"bench-${sizeMiB}.bin","type":"application/octet-stream"}`.length
      )
        throw new Error(`${sizeMiB} MiB: the saved container or restored file is not as expected`);
      await page.close();
      await rm(inputPath);
      await rm(encrypted.savedPath);
      await rm(restoredPath);
    }
  } finally {
    await browser.close();
    await server.close();
    await rm(directory, { recursive: true, force: true });
  }
}

await main();
