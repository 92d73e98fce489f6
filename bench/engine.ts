// Engine benchmark: encryption and decryption time and peak memory for 1, 64 and 256 MiB files,
// and the time of one key derivation. Run with `npx tsx bench/engine.ts`.
//
// Memory method: the inputs are written to temporary files first (a random file per size, and a
// container of it made by a separate process), and every measurement runs in a fresh child
// process started with --expose-gc. The child opens its input as a disk-backed File, as a chosen
// file is in the app, collects garbage, takes the resident set size as the baseline, resets the
// kernel's peak-RSS mark (writing 5 to /proc/self/clear_refs), runs the operation once and reads
// the peak (VmHWM in /proc/self/status) while it still holds the result. Peak minus baseline,
// divided by the file size, is the figure: the memory the operation needed, its result included.
// The child also samples process.memoryUsage() every millisecond for the peak of ArrayBuffer
// memory above baseline. Buffers that are already garbage count until the collector frees them,
// so the peak varies from run to run; each figure is taken from several processes.
import { spawnSync } from "node:child_process";
import { randomFillSync } from "node:crypto";
import { mkdtempSync, openAsBlob, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { decryptContainer, deriveAesKey, encryptFileToContainer } from "../ui/engine/index";

const MiB = 1024 * 1024;
const SIZES_MIB = [1, 64, 256];
const PASSWORD = "benchmark password 1";
const RUNS = 3;

type Operation = "encrypt" | "decrypt";

interface Measurement {
  seconds: number;
  peakRssMultiple: number;
  peakArrayBuffersMultiple: number;
}

function residentBytes(field: "VmRSS" | "VmHWM"): number {
  const status = readFileSync("/proc/self/status", "utf8");
  return Number(status.match(new RegExp(`${field}:\\s+(\\d+) kB`))![1]) * 1024;
}

async function openFile(path: string, name: string): Promise<File> {
  return new File([await openAsBlob(path)], name, { type: "application/octet-stream" });
}

async function writeContainer(inputPath: string, containerPath: string): Promise<void> {
  const container = await encryptFileToContainer(await openFile(inputPath, "bench.bin"), PASSWORD);
  writeFileSync(containerPath, new Uint8Array(await container.arrayBuffer()));
}

async function measure(operation: Operation, path: string): Promise<Measurement> {
  const input = await openFile(path, "bench.bin");
  (globalThis as { gc?: () => void }).gc!();
  const baselineRss = residentBytes("VmRSS");
  const baselineArrayBuffers = process.memoryUsage().arrayBuffers;
  let peakArrayBuffers = baselineArrayBuffers;
  const sampler = setInterval(() => {
    peakArrayBuffers = Math.max(peakArrayBuffers, process.memoryUsage().arrayBuffers);
  }, 1);
  writeFileSync("/proc/self/clear_refs", "5");

  const started = performance.now();
  const output =
    operation === "encrypt"
      ? await encryptFileToContainer(input, PASSWORD)
      : (await decryptContainer(input, PASSWORD)).fileBlob;
  const seconds = (performance.now() - started) / 1000;

  clearInterval(sampler);
  peakArrayBuffers = Math.max(peakArrayBuffers, process.memoryUsage().arrayBuffers);
  const peakRss = residentBytes("VmHWM");
  const fileSize = operation === "encrypt" ? input.size : output.size;
  return {
    seconds,
    peakRssMultiple: (peakRss - baselineRss) / fileSize,
    peakArrayBuffersMultiple: (peakArrayBuffers - baselineArrayBuffers) / fileSize,
  };
}

function runChild(...args: string[]): string {
  const child = spawnSync(
    process.execPath,
    [...process.execArgv, "--expose-gc", fileURLToPath(import.meta.url), ...args],
    { encoding: "utf8" },
  );
  if (child.status !== 0) throw new Error(`child ${args.join(" ")} failed:\n${child.stderr}`);
  return child.stdout;
}

function median(values: number[]): number {
  return [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
}

async function keyDerivationMilliseconds(): Promise<number> {
  const times: number[] = [];
  for (let i = 0; i < 7; i++) {
    const started = performance.now();
    await deriveAesKey(PASSWORD, new Uint8Array(16).fill(i));
    times.push(performance.now() - started);
  }
  return median(times);
}

function report(operation: Operation, sizeMiB: number, path: string): void {
  const runs = Array.from(
    { length: RUNS },
    () => JSON.parse(runChild("--measure", operation, path)) as Measurement,
  );
  const seconds = median(runs.map((run) => run.seconds));
  const rss = runs.map((run) => run.peakRssMultiple).sort((a, b) => a - b);
  const range = `${rss[0]!.toFixed(2)} / ${median(rss).toFixed(2)} / ${rss.at(-1)!.toFixed(2)}`;
  console.log(
    [
      operation.padEnd(9),
      `${sizeMiB} MiB`.padStart(8),
      `${(seconds * 1000).toFixed(0)} ms`.padStart(12),
      (sizeMiB / seconds).toFixed(0).padStart(6),
      range.padStart(20),
      `${median(runs.map((run) => run.peakArrayBuffersMultiple)).toFixed(2)}x`.padStart(26),
    ].join("  "),
  );
}

async function main(): Promise<void> {
  const [flag, ...args] = process.argv.slice(2);
  if (flag === "--measure") {
    console.log(JSON.stringify(await measure(args[0] as Operation, args[1]!)));
    return;
  }
  if (flag === "--write-container") {
    await writeContainer(args[0]!, args[1]!);
    return;
  }

  const derivation = await keyDerivationMilliseconds();
  console.log(
    `one key derivation (PBKDF2-HMAC-SHA-256, 100,000 iterations): ${derivation.toFixed(1)} ms (median of 7)`,
  );
  console.log(
    `${RUNS} fresh processes each: median time; peak RSS above baseline as lowest / median / highest multiple of the file size`,
  );
  console.log(
    "operation     size   median time   MiB/s   peak RSS / size          peak ArrayBuffers / size",
  );
  const directory = mkdtempSync(join(tmpdir(), "harbor-cipher-bench-"));
  try {
    for (const sizeMiB of SIZES_MIB) {
      const inputPath = join(directory, `${sizeMiB}.bin`);
      const containerPath = `${inputPath}.hcipher`;
      const bytes = new Uint8Array(sizeMiB * MiB);
      writeFileSync(inputPath, randomFillSync(bytes));
      runChild("--write-container", inputPath, containerPath);
      report("encrypt", sizeMiB, inputPath);
      report("decrypt", sizeMiB, containerPath);
    }
  } finally {
    rmSync(directory, { recursive: true });
  }
}

await main();
