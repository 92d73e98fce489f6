// Several files in the built page, as a plain browser runs them on the page's own engine, one
// after another: the files are picked together through the encryption module's chooser, the
// action button pressed, and every container saved with the result panel's DOWNLOAD ALL.
// Run with `npx tsx bench/pageBatch.ts [count ...]` after `make ui`.
//
// Figures, per batch of 4 KiB files: time from the press to the status less the module's fixed
// wait, and per file; the longest gap between the page's 10 ms timer ticks meanwhile (how long
// the page stood still); the time for DOWNLOAD ALL to hand over every container. Chromium lets a
// page start ten downloads in a row without asking, so a batch here holds ten files at most.
import { randomFillSync } from "node:crypto";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Download } from "playwright-core";
import { launchBrowser } from "../tests/e2e/browser";
import { settledModuleArea } from "../tests/e2e/builtPage";
import { serveBuiltPage } from "../tests/e2e/staticServer";
import { watchStalls } from "./lib/pageStalls";

const counts = process.argv.length > 2 ? process.argv.slice(2).map(Number) : [1, 10];
const FILE_BYTES = 4096;
const WAIT_MS = 800;
const SUCCESS = "File encrypted successfully. Use the Download Container button to save it.";

async function main(): Promise<void> {
  const server = await serveBuiltPage();
  const browser = await launchBrowser();
  const directory = await mkdtemp(join(tmpdir(), "harbor-cipher-batch-"));
  try {
    console.log("files   engine      per file   stall     download all");
    for (const count of counts) {
      const paths = Array.from({ length: count }, (_, i) => join(directory, `f${count}-${i}.bin`));
      for (const path of paths) await writeFile(path, randomFillSync(new Uint8Array(FILE_BYTES)));
      // A fresh page per batch, so one batch's results do not weigh on the next.
      const page = await browser.context.newPage();
      await page.goto(server.origin + "/");
      await settledModuleArea(page);
      await page.getByRole("button", { name: "ENCRYPT FILE" }).click();
      const [chooser] = await Promise.all([
        page.waitForEvent("filechooser"),
        page.getByTestId("drop-zone").click(),
      ]);
      await chooser.setFiles(paths);
      await page.getByLabel("PROTECTION PASSWORD").fill("benchmark password 1");
      const stalls = await watchStalls(page);

      const started = performance.now();
      await page.getByRole("button", { name: "ENCRYPT & DOWNLOAD" }).click();
      await page.waitForFunction(
        (message) =>
          document.querySelector("[data-testid=status-message]")?.textContent === message,
        SUCCESS,
        { polling: 20, timeout: 600_000 },
      );
      const engineMs = performance.now() - started - WAIT_MS;
      const stallMs = await stalls();

      const downloads: Download[] = [];
      page.on("download", (download) => downloads.push(download));
      const saveStarted = performance.now();
      // One file's panel saves with its own button; several with DOWNLOAD ALL.
      await page
        .getByRole("button", { name: count === 1 ? "DOWNLOAD CONTAINER" : "DOWNLOAD ALL" })
        .click();
      while (downloads.length < count)
        await page.waitForEvent("download").catch(() => {
          throw new Error(`${downloads.length} of ${count} downloads started`);
        });
      await Promise.all(downloads.map((download) => download.path()));
      const saveMs = performance.now() - saveStarted;
      console.log(
        [
          String(count).padStart(5),
          `${engineMs.toFixed(0)} ms`.padStart(10),
          `${(engineMs / count).toFixed(1)} ms`.padStart(11),
          `${stallMs.toFixed(0)} ms`.padStart(8),
          `${saveMs.toFixed(0)} ms`.padStart(13),
        ].join("  "),
      );
      await page.close();
    }
  } finally {
    await browser.close();
    await server.close();
    await rm(directory, { recursive: true, force: true });
  }
}

await main();
