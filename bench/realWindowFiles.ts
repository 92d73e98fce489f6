// File modules in the real program: encrypting and decrypting 64 and 256 MiB files in the
// WebKitGTK window under Xvfb, driven through the WebDriver test build as the end-to-end suite
// drives it. Run with `npx tsx bench/realWindowFiles.ts [size in MiB ...]` after `make build`.
//
// Figures, per operation:
// - time from the press to the success status, and the same less the module's fixed wait;
// - peak resident memory of all the program's processes (the window, its web content and
//   network processes, found by the throw-away home in their environment) above the level before
//   the press, sampled every 50 ms, as a multiple of the file size;
// - the time from pressing the result's download button until the file is completely written.
// Beside them, in the same run and on the same display, the bare WebKitGTK page encrypts and
// decrypts as many bytes with the engine's Web Crypto alone; the ratios compare the two.
import { randomFillSync } from "node:crypto";
import { open, stat } from "node:fs/promises";
import { join } from "node:path";
import { createAppHome, startVirtualDisplay, waitFor, type AppHome } from "../tests/app/harness";
import { closeApp, startDriverService } from "../tests/webdriver/drivenApp";
import { bareCrypto, residentBytes } from "./barePage";
import { WorkspaceWindow } from "../tests/webdriver/workspacePage";

const MiB = 1024 * 1024;
const sizesMiB = process.argv.length > 2 ? process.argv.slice(2).map(Number) : [64, 256];
const password = "benchmark password 1";

/** Runs `operation` while sampling memory; returns its time and the peak above the start. */
async function measured(home: string, operation: () => Promise<unknown>) {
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
  await operation();
  const elapsed = performance.now() - start;
  sampling = false;
  await sampler;
  return { elapsed, above: peak - baseline };
}

async function writeRandomFile(path: string, bytes: number): Promise<void> {
  const file = await open(path, "w");
  const chunk = Buffer.alloc(4 * MiB);
  for (let written = 0; written < bytes; written += chunk.length) {
    await file.write(randomFillSync(chunk), 0, Math.min(chunk.length, bytes - written));
  }
  await file.close();
}

/** Waits as long as a gigabyte's operation may take for the element `testId` to show `text`. */
function waitLong(app: WorkspaceWindow, testId: string, text: string): Promise<true> {
  return waitFor(
    `"${text}" in ${testId}`,
    async () => ((await app.textOf(testId).catch(() => undefined)) === text ? true : undefined),
    600_000,
    50,
  );
}

async function waitForCompleteFile(home: AppHome, name: string, bytes: number): Promise<void> {
  await waitFor(
    `${name} written`,
    async () =>
      (await stat(join(home.downloads, name)).catch(() => null))?.size === bytes ? true : undefined,
    300_000,
    50,
  );
}

function bareRow(label: string, sizeMiB: number, ms: number, above: number): string {
  return (
    `${label.padEnd(22)} ${String(sizeMiB).padStart(4)} MiB  ${(ms / 1000).toFixed(2).padStart(6)} s` +
    `         -  ${(above / (sizeMiB * MiB)).toFixed(2).padStart(5)}x`
  );
}

/** Chooses a file in the shown module, keeping it for `timeEngineRead` (the module clears its input). */
async function chooseAndKeep(app: WorkspaceWindow, path: string): Promise<void> {
  await app.driver.executeScript(`
    addEventListener("change", (event) => { window.benchFile = event.target.files?.[0]; },
      { capture: true, once: true });
  `);
  await app.chooseFile(path);
}

/**
 * What reading the chosen file costs the web engine alone, in the window's page: a timed read of
 * it as 16 MiB slices four at a time into one buffer, as the engine reads it. No encryption needs
 * less than this plus the bare page's cipher time.
 */
async function timeEngineRead(app: WorkspaceWindow): Promise<number> {
  await app.driver.manage().setTimeouts({ script: 600_000 });
  return (await app.driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const file = window.benchFile;
    window.benchFile = undefined;
    const target = new Uint8Array(file.size);
    const slice = 16 * 1024 * 1024;
    let next = 0;
    async function reader() {
      while (next < file.size) {
        const start = next;
        next = Math.min(file.size, start + slice);
        target.set(new Uint8Array(await file.slice(start, next).arrayBuffer()), start);
      }
    }
    const began = performance.now();
    Promise.all([reader(), reader(), reader(), reader()]).then(() => done(performance.now() - began));
  `)) as number;
}

function ratioRow(label: string, sizeMiB: number, windowMs: number, bareMs: number): string {
  return `${label.padEnd(8)} ${String(sizeMiB).padStart(4)} MiB  ${(windowMs / bareMs).toFixed(2)}x`;
}

const screen = await startVirtualDisplay();
const rows: string[] = [];
const ratios: string[] = [];
const floors: string[] = [];
try {
  for (const sizeMiB of sizesMiB) {
    const home = await createAppHome();
    const service = await startDriverService(home, screen.display);
    try {
      const app = await WorkspaceWindow.open(await service.startApp(), screen);
      const bytes = sizeMiB * MiB;
      const picked = join(home.root, `sample-${sizeMiB}.bin`);
      await writeRandomFile(picked, bytes);
      const name = `sample-${sizeMiB}.bin`;
      const containerBytes =
        bytes + 61 + `{"name":"${name}","type":"application/octet-stream"}`.length;

      await app.openModule("ENCRYPT FILE");
      await chooseAndKeep(app, picked);
      const readMs = await timeEngineRead(app);
      await app.typeInto("PROTECTION PASSWORD", password);
      const encrypt = await measured(home.home, async () => {
        await app.press("ENCRYPT & DOWNLOAD");
        await waitLong(
          app,
          "status-message",
          "File encrypted successfully. Use the Download Container button to save it.",
        );
      });
      const saveContainer = await measured(home.home, async () => {
        await app.press("DOWNLOAD CONTAINER");
        await waitForCompleteFile(home, `${name}.hcipher`, containerBytes);
      });

      await app.openModule("DECRYPT FILE");
      await app.chooseFile(join(home.downloads, `${name}.hcipher`));
      await app.typeInto("PROTECTION PASSWORD", password);
      const decrypt = await measured(home.home, async () => {
        await app.press("DECRYPT & DOWNLOAD");
        await waitLong(app, "result-name", name);
      });
      const saveFile = await measured(home.home, async () => {
        await app.press("DOWNLOAD FILE");
        await waitForCompleteFile(home, name, bytes);
      });
      await closeApp(app.driver, service);
      const bare = await bareCrypto(screen.display, sizeMiB);

      const row = (label: string, figures: { elapsed: number; above: number }, wait: number) =>
        `${label.padEnd(22)} ${String(sizeMiB).padStart(4)} MiB  ${(figures.elapsed / 1000).toFixed(2).padStart(6)} s` +
        `  ${wait ? ((figures.elapsed - wait) / 1000).toFixed(2).padStart(6) + " s" : "       -"}` +
        `  ${(figures.above / bytes).toFixed(2).padStart(5)}x`;
      rows.push(row("encrypt", encrypt, 800), row("save container", saveContainer, 0));
      rows.push(row("decrypt", decrypt, 850), row("save restored file", saveFile, 0));
      rows.push(bareRow("engine's own file read", sizeMiB, readMs, 0));
      rows.push(bareRow("bare page encrypt", sizeMiB, bare.encryptMs, bare.encryptPeakAboveBytes));
      rows.push(bareRow("bare page decrypt", sizeMiB, bare.decryptMs, bare.decryptPeakAboveBytes));
      ratios.push(ratioRow("encrypt", sizeMiB, encrypt.elapsed - 800, bare.encryptMs));
      ratios.push(ratioRow("decrypt", sizeMiB, decrypt.elapsed - 850, bare.decryptMs));
      floors.push(ratioRow("encrypt", sizeMiB, encrypt.elapsed - 800, readMs + bare.encryptMs));
      floors.push(ratioRow("decrypt", sizeMiB, decrypt.elapsed - 850, readMs + bare.decryptMs));
    } finally {
      await service.processes.stop();
      await home.remove();
    }
  }
} finally {
  await screen.stop();
}
console.log("real window (WebKitGTK under Xvfb), file modules");
console.log("operation               size       time  less wait  peak RSS above start / size");
for (const row of rows) console.log(row);
console.log(
  "\nwindow less wait / bare page, same bytes and run (targets: time at most 1.5x, memory at most 3x the size)",
);
for (const row of ratios) console.log(row);
console.log(
  "\nwindow less wait / (engine's own file read + bare page), what the engine alone needs",
);
for (const row of floors) console.log(row);
