// File modules in the real program against hcipher: a file sealed and its container opened in
// the WebKitGTK window under Xvfb, driven through the WebDriver test build as the end-to-end
// suite drives it, beside `hcipher encrypt` and `hcipher decrypt` of the same file in the same
// run. Run with `npx tsx bench/realWindowFiles.ts [size in MiB ...]` after `make build`
// (default 1024; 10240 shows a 10 GiB file through).
//
// Figures, per operation:
// - the time from the press of the action button until the saved file is complete in the
//   download folder (the result's download button pressed as soon as it shows), less the
//   module's fixed wait; the ratio to hcipher's time for the same file;
// - peak resident memory of all the program's processes (the window, its web content and
//   network processes, found by the throw-away home in their environment) above the level before
//   the press, sampled every 50 ms.
// The file reaches the window as a file manager gives it (opened with the program), so the
// shell knows its path. A file the shell does not know (set on the file input by WebDriver) is
// first streamed to it by the page; that path is measured too.
import { execFile } from "node:child_process";
import { randomFillSync } from "node:crypto";
import { mkdir, open, rm, stat, writeFile } from "node:fs/promises";
import { join, resolve } from "node:path";
import { promisify } from "node:util";
import { createAppHome, startVirtualDisplay, waitFor, type AppHome } from "../tests/app/harness";
import { closeApp, runInWindowSession, startDriverService } from "../tests/webdriver/drivenApp";
import { measuredMemory } from "./barePage";
import { WorkspaceWindow } from "../tests/webdriver/workspacePage";

const MiB = 1024 * 1024;
const sizesMiB = process.argv.length > 2 ? process.argv.slice(2).map(Number) : [1024];
const password = "benchmark password 1";
const hcipher = resolve(import.meta.dirname, "../build/native/hcipher");
const encryptWaitMs = 800;
const decryptWaitMs = 850;
const run = promisify(execFile);
// How often the bench looks: each look runs a script in the page, which costs the window time.
const POLL_MS = 100;

type Figures = Awaited<ReturnType<typeof measured>>;

/**
 * Runs `operation` while sampling memory; returns its time, the peak above the start, and the
 * time at which the operation's result showed (what `operation` returns).
 */
async function measured(home: string, operation: (start: number) => Promise<number>) {
  const { elapsed, above, result } = await measuredMemory(home, operation);
  return { elapsed, shown: result, above };
}

async function bestOfTwo(operation: () => Promise<unknown>): Promise<number> {
  const times: number[] = [];
  for (let round = 0; round < 2; round++) {
    const start = performance.now();
    await operation();
    times.push(performance.now() - start);
  }
  return Math.min(...times);
}

async function writeRandomFile(path: string, bytes: number): Promise<void> {
  const file = await open(path, "w");
  const chunk = Buffer.alloc(4 * MiB);
  for (let written = 0; written < bytes; written += chunk.length) {
    await file.write(randomFillSync(chunk), 0, Math.min(chunk.length, bytes - written));
  }
  await file.close();
}

/** Waits as long as a large file's operation may take for the element `testId` to show `text`. */
function waitLong(app: WorkspaceWindow, testId: string, text: string): Promise<true> {
  return waitFor(
    `"${text}" in ${testId}`,
    async () => ((await app.textOf(testId).catch(() => undefined)) === text ? true : undefined),
    3_600_000,
    POLL_MS,
  );
}

async function waitForCompleteFile(home: AppHome, name: string, bytes: number): Promise<void> {
  await waitFor(
    `${name} written`,
    async () =>
      (await stat(join(home.downloads, name)).catch(() => null))?.size === bytes ? true : undefined,
    3_600_000,
    POLL_MS,
  );
}

/** Seals the file on screen and saves the container: press to complete file. */
async function sealAndSave(app: WorkspaceWindow, home: AppHome, name: string, bytes: number) {
  await app.typeInto("PROTECTION PASSWORD", password);
  return measured(home.home, async (start) => {
    await app.press("ENCRYPT & DOWNLOAD");
    await waitLong(
      app,
      "status-message",
      "File encrypted successfully. Use the Download Container button to save it.",
    );
    const shown = performance.now() - start;
    await app.press("DOWNLOAD CONTAINER");
    await waitForCompleteFile(home, name, bytes);
    return shown;
  });
}

/** Opens the container on screen and saves what it restores: press to complete file. */
async function openAndSave(app: WorkspaceWindow, home: AppHome, name: string, bytes: number) {
  await app.typeInto("PROTECTION PASSWORD", password);
  return measured(home.home, async (start) => {
    await app.press("DECRYPT & DOWNLOAD");
    await waitLong(app, "result-name", name);
    const shown = performance.now() - start;
    await app.press("DOWNLOAD FILE");
    await waitForCompleteFile(home, name, bytes);
    return shown;
  });
}

const screen = await startVirtualDisplay();
const rows: string[] = [];
try {
  for (const sizeMiB of sizesMiB) {
    const home = await createAppHome();
    const service = await startDriverService(home, screen.display);
    try {
      const bytes = sizeMiB * MiB;
      const name = `sample-${sizeMiB}.bin`;
      const picked = join(home.root, name);
      await writeRandomFile(picked, bytes);
      const containerBytes =
        bytes + 61 + `{"name":"${name}","type":"application/octet-stream"}`.length;

      // hcipher on the same file, from a warm page cache as the window gets it.
      const keyFile = join(home.root, "password");
      await writeFile(keyFile, `${password}\n`);
      const cli = join(home.root, "cli");
      await mkdir(join(cli, "restored"), { recursive: true });
      await run("sh", ["-c", 'cat "$1" >/dev/null', "sh", picked]);
      // The better of two runs each: this disk's speed varies from one run to the next.
      const cliEncrypt = await bestOfTwo(async () => {
        await rm(join(cli, `${name}.hcipher`), { force: true });
        await run(hcipher, ["encrypt", "-q", "--passphrase-file", keyFile, "-o", cli, picked]);
      });
      const cliDecrypt = await bestOfTwo(async () => {
        await rm(join(cli, "restored", name), { force: true });
        await run(hcipher, [
          "decrypt",
          "-q",
          "--passphrase-file",
          keyFile,
          "-o",
          join(cli, "restored"),
          join(cli, `${name}.hcipher`),
        ]);
      });
      await rm(cli, { recursive: true });

      const app = await WorkspaceWindow.open(await service.startApp(), screen);
      await runInWindowSession(service, [picked]);
      await app.waitForText("chosen-file-name", name);
      const seal = await sealAndSave(app, home, `${name}.hcipher`, containerBytes);
      await runInWindowSession(service, [join(home.downloads, `${name}.hcipher`)]);
      await app.waitForText("chosen-file-name", `${name}.hcipher`);
      const opened = await openAndSave(app, home, name, bytes);

      // The same file set on the input by WebDriver: the page streams it to the shell first. A
      // fallback that no user's file takes, measured up to a gigabyte.
      let streamed: Figures | null = null;
      if (sizeMiB <= 1024) {
        await app.openModule("ENCRYPT FILE");
        await app.chooseFile(picked);
        // Saved beside the first container, under its numbered name.
        streamed = await sealAndSave(
          app,
          home,
          `sample-${sizeMiB} (1).bin.hcipher`,
          containerBytes,
        );
      }
      await closeApp(app.driver, service);

      const row = (label: string, figures: Figures, wait: number, reference: number) =>
        `${label.padEnd(34)} ${String(sizeMiB).padStart(6)} MiB` +
        `  ${((figures.elapsed - wait) / 1000).toFixed(2).padStart(7)} s` +
        `  ${((figures.elapsed - wait) / reference).toFixed(2).padStart(5)}x` +
        `  ${(figures.above / 1e6).toFixed(0).padStart(6)} MB` +
        `  ${((figures.shown - wait) / 1000).toFixed(2).padStart(7)} s`;
      rows.push(
        `${"hcipher encrypt".padEnd(34)} ${String(sizeMiB).padStart(6)} MiB  ${(cliEncrypt / 1000).toFixed(2).padStart(7)} s`,
        row("window: seal and save", seal, encryptWaitMs, cliEncrypt),
        ...(streamed
          ? [row("window: seal and save, streamed in", streamed, encryptWaitMs, cliEncrypt)]
          : []),
        `${"hcipher decrypt".padEnd(34)} ${String(sizeMiB).padStart(6)} MiB  ${(cliDecrypt / 1000).toFixed(2).padStart(7)} s`,
        row("window: open and save", opened, decryptWaitMs, cliDecrypt),
      );
    } finally {
      await service.processes.stop();
      await home.remove();
    }
  }
} finally {
  await screen.stop();
}
console.log("real window (WebKitGTK under Xvfb) against hcipher, file modules, same files and run");
console.log(
  "operation                             size     time less wait  / hcipher  peak RSS above start" +
    "  result shown (less wait)",
);
for (const row of rows) console.log(row);
console.log("(targets: at most 1.5x hcipher's time; at most 128 MB above the start at any size)");
