// The bare WebKitGTK page (shell/bench/bare_page.cpp, built as hc-bare-page): what WebKitGTK does
// alone on this machine, for the window benchmarks to set the program's figures beside. Helpers:
// memory of all processes of a throw-away home, the time from starting a program to its first
// painted frame, and the bare page's Web Crypto figures.
//
// Run alone, `npx tsx bench/barePage.ts [size in MiB ...]` (after `make shell`) prints the bare
// page's first frame and its AES-GCM figures for each size (default 256).
import { spawn } from "node:child_process";
import { readdir, readFile } from "node:fs/promises";
import { resolve } from "node:path";
import { fileURLToPath } from "node:url";
import {
  createAppHome,
  launchApp,
  shareOfPixels,
  shellBuild,
  startVirtualDisplay,
  waitFor,
  type AppHome,
  type Region,
  type Screenshot,
  type VirtualDisplay,
} from "../tests/app/harness";
import { killOnExit } from "../tests/app/harness/cleanup";

const MiB = 1024 * 1024;

/** The bare page program, beside the program in its build. */
export const bareBinary = resolve(shellBuild, "hc-bare-page");
/** The bare page's window title. */
export const bareTitle = "Bare page";

/** The process ids of every process whose home is `home`: a program and all it started. */
export async function processesOfHome(home: string): Promise<string[]> {
  const found: string[] = [];
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    const environment = await readFile(`/proc/${entry}/environ`, "utf8").catch(() => "");
    if (environment.split("\0").includes(`HOME=${home}`)) found.push(entry);
  }
  return found;
}

/** Resident memory, in bytes, of every process whose home is `home`. */
export async function residentBytes(home: string): Promise<number> {
  let total = 0;
  for (const entry of await processesOfHome(home)) {
    const status = await readFile(`/proc/${entry}/status`, "utf8").catch(() => "");
    const rss = /VmRSS:\s+(\d+) kB/.exec(status);
    if (rss) total += Number(rss[1]) * 1024;
  }
  return total;
}

/**
 * Runs `operation` while sampling the resident memory of the processes of `home` every 50 ms;
 * returns its time, the peak above the level before, and what it returned.
 */
export async function measuredMemory<T>(home: string, operation: (start: number) => Promise<T>) {
  const baseline = await residentBytes(home);
  let peak = baseline;
  let sampling = true;
  const sampler = (async () => {
    while (sampling) {
      peak = Math.max(peak, await residentBytes(home));
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  })();
  const start = performance.now();
  const result = await operation(start);
  const elapsed = performance.now() - start;
  sampling = false;
  await sampler;
  return { elapsed, above: peak - baseline, result };
}

/** The bare page's gradient, from orange to amber. */
export const isBareGradient = (r: number, g: number, b: number) =>
  r > 200 && g > 100 && g < 215 && b < 60;

/** The bare page has painted: its gradient fills most of the window. */
export function showsTheBarePage(shot: Screenshot, window: Region): boolean {
  return shareOfPixels(shot, isBareGradient, window) > 0.5;
}

export interface FirstFrame {
  /** From starting the program until its window is mapped. */
  mappedMs: number;
  /** From starting the program until a screenshot shows its page painted. */
  paintedMs: number;
}

export interface StartedProgram {
  binary: string;
  args?: string[];
  /** The window title to wait for. */
  title: string;
  /** Whether the window's area of a screenshot shows the page painted. */
  painted: (shot: Screenshot, window: Region) => boolean;
}

/**
 * Starts `program` in `home` on `screen` as the window tests start the program (on its own
 * session bus), times its window's mapping and first painted frame, and ends it. Screenshots
 * take about 100 ms each, which bounds the resolution.
 */
export async function timeFirstFrame(
  screen: VirtualDisplay,
  home: AppHome,
  program: StartedProgram,
): Promise<FirstFrame> {
  const started = performance.now();
  const app = launchApp({
    binary: program.binary,
    args: program.args,
    home,
    display: screen.display,
  });
  try {
    const id = await screen.waitForWindow(program.title, 30_000);
    const mappedMs = performance.now() - started;
    const area = await screen.windowGeometry(id);
    await waitFor(
      `${program.title} to paint`,
      async () => (program.painted(await screen.screenshot(), area) ? true : undefined),
      30_000,
      20,
    );
    return { mappedMs, paintedMs: performance.now() - started };
  } finally {
    await app.stop();
  }
}

/** The bare page's first frame; a fresh `home` makes it a first run. */
export function bareFirstFrame(screen: VirtualDisplay, home: AppHome): Promise<FirstFrame> {
  return timeFirstFrame(screen, home, {
    binary: bareBinary,
    args: ["paint"],
    title: bareTitle,
    painted: showsTheBarePage,
  });
}

export interface BareCryptoFigures {
  /** crypto.subtle.encrypt of the bytes with AES-256-GCM, as the page timed it. */
  encryptMs: number;
  /** crypto.subtle.decrypt of the result, as the page timed it. */
  decryptMs: number;
  /**
   * Peak resident memory of all the program's processes (window, web content, network) while
   * the operation ran, above the level sampled just before it; the page already holds the random
   * bytes before encrypting, and the bytes and their encryption before decrypting.
   */
  encryptPeakAboveBytes: number;
  decryptPeakAboveBytes: number;
}

/**
 * Runs `hc-bare-page crypto <sizeMiB>` on `display` with a throw-away home, sampling the memory
 * of its processes every 50 ms, and returns its figures. Rejects when the program fails.
 */
export async function bareCrypto(display: string, sizeMiB: number): Promise<BareCryptoFigures> {
  const home = await createAppHome();
  const child = spawn("dbus-run-session", ["--", bareBinary, "crypto", String(sizeMiB)], {
    env: { ...home.env, DISPLAY: display },
    cwd: home.home,
    detached: true, // a process group of its own, so the web processes end with it
    stdio: ["ignore", "pipe", "pipe"],
  });
  killOnExit(child, true);
  let stderr = "";
  child.stderr.on("data", (chunk: Buffer) => (stderr += chunk.toString()));
  const exited = new Promise<number | null>((resolveExit) =>
    child.once("exit", (code) => resolveExit(code)),
  );

  let latest = 0;
  let peak = 0;
  let sampling = true;
  const sampler = (async () => {
    while (sampling) {
      latest = await residentBytes(home.home);
      peak = Math.max(peak, latest);
      await new Promise((resolveSleep) => setTimeout(resolveSleep, 50));
    }
  })();

  const figures: Partial<BareCryptoFigures> = {};
  let baseline = 0;
  let pending = "";
  child.stdout.on("data", (chunk: Buffer) => {
    pending += chunk.toString();
    for (let end = pending.indexOf("\n"); end >= 0; end = pending.indexOf("\n")) {
      const [phase, value] = pending.slice(0, end).split(" ");
      pending = pending.slice(end + 1);
      if (phase === "encrypting" || phase === "decrypting") {
        baseline = latest;
        peak = latest;
      } else if (phase === "encrypted") {
        figures.encryptMs = Number(value);
        figures.encryptPeakAboveBytes = peak - baseline;
      } else if (phase === "decrypted") {
        figures.decryptMs = Number(value);
        figures.decryptPeakAboveBytes = peak - baseline;
      }
    }
  });

  try {
    const code = await exited;
    if (code !== 0)
      throw new Error(`hc-bare-page crypto ${sizeMiB} exited with ${code}: ${stderr}`);
    const { encryptMs, decryptMs, encryptPeakAboveBytes, decryptPeakAboveBytes } = figures;
    if (
      encryptMs === undefined ||
      decryptMs === undefined ||
      encryptPeakAboveBytes === undefined ||
      decryptPeakAboveBytes === undefined
    ) {
      throw new Error(`hc-bare-page crypto ${sizeMiB} ended without all its phases: ${stderr}`);
    }
    return { encryptMs, decryptMs, encryptPeakAboveBytes, decryptPeakAboveBytes };
  } finally {
    sampling = false;
    await sampler;
    try {
      process.kill(-child.pid!, "SIGKILL"); // services the session bus started
    } catch {
      // already gone
    }
    await home.remove();
  }
}

if (process.argv[1] !== undefined && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const sizesMiB = process.argv.length > 2 ? process.argv.slice(2).map(Number) : [256];
  const screen = await startVirtualDisplay();
  try {
    const home = await createAppHome();
    const frames: FirstFrame[] = [];
    try {
      for (let run = 0; run < 4; run++) frames.push(await bareFirstFrame(screen, home));
    } finally {
      await home.remove();
    }
    const ms = (value: number) => `${value.toFixed(0)} ms`;
    console.log(`bare WebKitGTK page (${bareBinary}) under Xvfb`);
    console.log(
      `first painted frame: first run ${ms(frames[0]!.paintedMs)}; later runs ` +
        frames
          .slice(1)
          .map((frame) => ms(frame.paintedMs))
          .join(", "),
    );
    console.log(
      "AES-256-GCM in the page's Web Crypto  size      time  peak RSS above start / size",
    );
    for (const sizeMiB of sizesMiB) {
      const figures = await bareCrypto(screen.display, sizeMiB);
      const row = (label: string, time: number, above: number) =>
        `${label.padEnd(37)} ${String(sizeMiB).padStart(4)} MiB ${(time / 1000).toFixed(2).padStart(6)} s` +
        `  ${(above / (sizeMiB * MiB)).toFixed(2).padStart(5)}x`;
      console.log(row("encrypt", figures.encryptMs, figures.encryptPeakAboveBytes));
      console.log(row("decrypt", figures.decryptMs, figures.decryptPeakAboveBytes));
    }
  } finally {
    await screen.stop();
  }
}
