// Several files and a whole folder in the real program's shell against hcipher: the page's
// requests to the shell sent from the window under Xvfb, as the page sends them, beside `hcipher`
// on the same files in the same run. Run with `npx tsx bench/windowFolders.ts [folder MiB]`
// after `make build` (default 512: 16 files).
//
// Figures, per operation: the time from the requests that start the work until every result is
// saved (the small files twice: with the page's decorations running, and still as when the
// desktop asks for less motion) (as many jobs at once as the shell runs, each polled as the page polls it), its
// ratio to hcipher's time, and the peak resident memory of all the program's processes above the
// level before, sampled every 50 ms.
import { execFile } from "node:child_process";
import { mkdir, rm, writeFile } from "node:fs/promises";
import { join, resolve } from "node:path";
import { promisify } from "node:util";
import type { WebDriver } from "selenium-webdriver";
import { createAppHome, startVirtualDisplay } from "../tests/app/harness";
import { closeApp, runInWindowSession, startDriverService } from "../tests/webdriver/drivenApp";
import { type Item, nextOffer, recordOffers } from "../tests/webdriver/shellAsk";
import { WorkspaceWindow } from "../tests/webdriver/workspacePage";
import { measuredMemory } from "./barePage";

const folderMiB = process.argv.length > 2 ? Number(process.argv[2]) : 512;
const folderFiles = 16;
const smallFiles = 120;
const password = "benchmark password 1";
const hcipher = resolve(import.meta.dirname, "../build/native/hcipher");
const run = promisify(execFile);

async function timed(operation: () => Promise<unknown>): Promise<number> {
  const start = performance.now();
  await operation();
  return performance.now() - start;
}

/** The items the window is given, opened with the program, as the page hears of them. */
async function offered(
  driver: WebDriver,
  service: Parameters<typeof runInWindowSession>[0],
  paths: string[],
) {
  await runInWindowSession(service, paths);
  return (await nextOffer(driver)).files as Item[];
}

/**
 * Runs a job on each item at once and saves every result, all within the page as the page runs a
 * batch: as many jobs followed as the shell runs at once, each asked again as its held poll is
 * answered (at most every 150 ms), the next as one ends, each result saved as soon as it is done.
 */
async function runAndSave(driver: WebDriver, verb: string, items: Item[], suffix: string) {
  const failed = (await driver.executeAsyncScript(
    `const [verb, handles, names, password, done] = arguments;
     const json = async (path, init) => {
       const response = await fetch(path, init);
       if (response.status !== 200) throw new Error(path + ": " + response.status);
       return response.json();
     };
     let following = 0;
     const waiting = [];
     Promise.all(handles.map(async (handle, i) => {
       const { job } = await json("/native/" + verb + "/" + handle, { method: "POST", body: password });
       while (following >= Math.max(1, navigator.hardwareConcurrency || 1)) {
         await new Promise((resolve) => waiting.push(resolve));
       }
       following++;
       try {
         for (;;) {
           const asked = performance.now();
           const state = await json("/native/job/" + job);
           if (state.state === "done") break;
           if (state.state !== "running") throw new Error(names[i] + ": " + JSON.stringify(state));
           await new Promise((wait) => setTimeout(wait, 150 - (performance.now() - asked)));
         }
       } finally {
         following--;
         waiting.shift()?.();
       }
       await json("/native/job/" + job + "/save", { method: "POST", body: JSON.stringify({ name: names[i] }) });
     })).then(() => done(""), (error) => done(String(error)));`,
    verb,
    items.map((item) => item.handle),
    items.map((item) => `${item.name}${suffix}`),
    password,
  )) as string;
  if (failed) throw new Error(failed);
}

/** The small files sealed and saved in a window whose decorations stay still. */
async function smallFilesStill(paths: string[]) {
  const still = await createAppHome({ reducedMotion: true });
  const stillService = await startDriverService(still, screen.display);
  try {
    const { driver } = await WorkspaceWindow.open(await stillService.startApp(), screen);
    await recordOffers(driver);
    const items = await offered(driver, stillService, paths);
    const figures = await measuredMemory(still.home, () =>
      runAndSave(driver, "seal", items, ".hcipher"),
    );
    await closeApp(driver, stillService);
    return figures;
  } finally {
    await stillService.processes.stop();
    await still.remove();
  }
}

const screen = await startVirtualDisplay();
const home = await createAppHome();
const service = await startDriverService(home, screen.display);
const rows: string[] = [];
try {
  const source = join(home.root, "source");
  const album = join(source, "Album");
  const small = join(source, "small");
  await mkdir(album, { recursive: true });
  await mkdir(small, { recursive: true });
  const fileBytes = Math.floor((folderMiB * 1024 * 1024) / folderFiles);
  for (let i = 0; i < folderFiles; i++) {
    await run("sh", [
      "-c",
      `head -c ${fileBytes} /dev/urandom >"$1"`,
      "sh",
      join(album, `photo-${i}.jpg`),
    ]);
  }
  const smallPaths: string[] = [];
  for (let i = 0; i < smallFiles; i++) {
    smallPaths.push(join(small, `note-${i}.txt`));
    await writeFile(smallPaths.at(-1)!, Buffer.alloc(4096, i));
  }
  const keyFile = join(home.root, "password");
  await writeFile(keyFile, `${password}\n`);
  const cli = join(home.root, "cli");
  await mkdir(join(cli, "restored"), { recursive: true });
  await run("sh", ["-c", 'cat "$1"/* >/dev/null', "sh", album]);
  const key = ["-q", "--passphrase-file", keyFile];
  const cliFolder = await timed(() => run(hcipher, ["encrypt", ...key, "-o", cli, album]));
  const cliRestore = await timed(() =>
    run(hcipher, ["decrypt", ...key, "-o", join(cli, "restored"), join(cli, "Album.hcipher")]),
  );
  const cliSmall = await timed(() => run(hcipher, ["encrypt", ...key, "-o", cli, ...smallPaths]));
  await rm(cli, { recursive: true });

  const app = await WorkspaceWindow.open(await service.startApp(), screen);
  const { driver } = app;
  await recordOffers(driver);
  const [folder] = await offered(driver, service, [album]);
  const seal = await measuredMemory(home.home, () =>
    runAndSave(driver, "seal", [folder!], ".hcipher"),
  );
  const [container] = await offered(driver, service, [join(home.downloads, "Album.hcipher")]);
  const restore = await measuredMemory(home.home, () =>
    runAndSave(driver, "open", [container!], ""),
  );
  const notes = await offered(driver, service, smallPaths);
  const several = await measuredMemory(home.home, () =>
    runAndSave(driver, "seal", notes, ".hcipher"),
  );
  await closeApp(driver, service);
  const severalStill = await smallFilesStill(smallPaths);

  const row = (label: string, figures: { elapsed: number; above: number }, reference: number) =>
    `${label.padEnd(44)} ${(figures.elapsed / 1000).toFixed(2).padStart(7)} s` +
    `  ${(figures.elapsed / reference).toFixed(2).padStart(5)}x` +
    `  ${(figures.above / 1e6).toFixed(0).padStart(6)} MB`;
  const cliRow = (label: string, ms: number) =>
    `${label.padEnd(44)} ${(ms / 1000).toFixed(2).padStart(7)} s`;
  rows.push(
    cliRow(`hcipher encrypt, folder of ${folderMiB} MiB`, cliFolder),
    row(`window: seal and save the folder`, seal, cliFolder),
    cliRow("hcipher decrypt, the folder's container", cliRestore),
    row("window: restore and save the folder", restore, cliRestore),
    cliRow(`hcipher encrypt, ${smallFiles} files of 4 KiB`, cliSmall),
    row(`window: ${smallFiles} files sealed and saved`, several, cliSmall),
    row("  the same, the decorations still", severalStill, cliSmall),
  );
} finally {
  await service.processes.stop();
  await home.remove();
  await screen.stop();
}
console.log("real window's shell (WebKitGTK under Xvfb) against hcipher, same files and run");
console.log(
  "operation                                       time     / hcipher  peak RSS above start",
);
for (const row of rows) console.log(row);
console.log("(targets: within 1.2x hcipher; memory flat as for one file)");
