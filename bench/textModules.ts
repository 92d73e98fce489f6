// Text modules benchmark: encrypting and decrypting large texts through the built page in
// headless Chromium, the text put into the module's field as a paste would leave it.
// Run with `npx tsx bench/textModules.ts [--page-thread] [size in MiB ...]` after `make ui`;
// --page-thread takes the platform's workers away, so the operations run on the page's thread
// as they do where no worker can start.
//
// Figures, per size: how long the page stood still, as the longest of its long tasks (50 ms or
// more, as the browser reports them), while
// - paste: the text goes into the field and is drawn;
// - work: from the press until the status changes: the operation itself, whatever of it runs
//   on the page's thread;
// - draw: from the status change until the result is drawn;
// and the time from the press to the success status.
import type { Page } from "playwright-core";
import { launchBrowser } from "../tests/e2e/browser";
import { settledModuleArea } from "../tests/e2e/builtPage";
import { serveBuiltPage } from "../tests/e2e/staticServer";

const MiB = 1024 * 1024;
const PASSWORD = "benchmark password 1";
const options = process.argv.slice(2);
const onPageThread = options.includes("--page-thread");
const sizesMiB = options.filter((option) => option !== "--page-thread").map(Number);
// At 50 MiB, drawing the result takes Chromium's renderer many minutes or ends it.
if (sizesMiB.length === 0) sizesMiB.push(1, 10);

/** What the page holds for the benchmark between its steps. */
interface BenchGlobals {
  benchText: string;
  benchBlock: string;
  longTasks: Array<{ start: number; end: number }>;
  statusChangedAt: number;
}

/** Starts recording the page's long tasks and the moment the status line next changes. */
async function watchPage(page: Page) {
  await page.evaluate(() => {
    const globals = globalThis as unknown as BenchGlobals;
    globals.longTasks = [];
    globals.statusChangedAt = Infinity;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries())
        globals.longTasks.push({ start: entry.startTime, end: entry.startTime + entry.duration });
    }).observe({ type: "longtask" });
    const status = document.querySelector("[data-testid=status-message]")!;
    const observer = new MutationObserver(() => {
      globals.statusChangedAt = performance.now();
      observer.disconnect();
    });
    observer.observe(status, { childList: true, characterData: true, subtree: true });
  });
}

/** Lets the page finish drawing: two animation frames and a quiet moment. */
async function settled(page: Page) {
  await page.evaluate(
    () =>
      new Promise<void>((done) =>
        requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 200))),
      ),
  );
}

/** The longest long task before the status changed, and from then on. */
function stalls(page: Page) {
  return page.evaluate(() => {
    const { longTasks, statusChangedAt } = globalThis as unknown as BenchGlobals;
    // Plain loops: a function defined in here would need the runner's helpers in the page.
    let [before, after] = [0, 0];
    for (const { start, end } of longTasks) {
      if (end <= statusChangedAt) before = Math.max(before, end - start);
      else after = Math.max(after, end - start);
    }
    return { before, after };
  });
}

/** Puts a text that the page holds into the labelled field, as the field's input takes it. */
async function paste(page: Page, label: string, from: "benchText" | "benchBlock") {
  const id = await page.getByLabel(label).getAttribute("id");
  await settled(page);
  await watchPage(page);
  await page.evaluate(
    ([id, from]) => {
      const field = document.getElementById(id!) as HTMLTextAreaElement;
      const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!;
      setValue.set!.call(field, (globalThis as unknown as BenchGlobals)[from!]);
      field.dispatchEvent(new Event("input", { bubbles: true }));
    },
    [id, from] as const,
  );
  await settled(page);
  // The status does not change here, so every long task counts as before it.
  return (await stalls(page)).before;
}

/** Presses the button and waits for the status and the drawn result. */
async function run(page: Page, button: string, success: string) {
  await page.getByLabel("PROTECTION PASSWORD").fill(PASSWORD);
  await settled(page);
  await watchPage(page);
  const started = performance.now();
  await page.getByRole("button", { name: button }).click();
  await page.waitForFunction(
    (message) => document.querySelector("[data-testid=status-message]")?.textContent === message,
    success,
    { polling: 20 },
  );
  const milliseconds = performance.now() - started;
  await settled(page);
  const { before, after } = await stalls(page);
  return { milliseconds, work: before, draw: after };
}

/** Pastes the module's input into its field, runs the operation, and prints the figures. */
async function operate(
  page: Page,
  sizeMiB: number,
  operation: string,
  [field, input, button, success]: [string, "benchText" | "benchBlock", string, string],
) {
  const pasteMs = await paste(page, field, input);
  const outcome = await run(page, button, success);
  const ms = (value: number) => `${value.toFixed(0)} ms`.padStart(10);
  console.log(
    [
      operation.padEnd(8),
      `${sizeMiB} MiB`.padStart(8),
      ms(pasteMs),
      ms(outcome.work),
      ms(outcome.draw),
      ms(outcome.milliseconds),
    ].join("  "),
  );
}

async function main() {
  const server = await serveBuiltPage();
  const browser = await launchBrowser();
  try {
    console.log(
      `longest stall while pasting, working and drawing; time from press to status` +
        (onPageThread ? "; without workers" : ""),
    );
    console.log("module        size       paste        work        draw        time");
    for (const sizeMiB of sizesMiB) {
      // A fresh page per size, so one size's results do not weigh on the next.
      const page = await browser.context.newPage();
      // Drawing a large result holds the page for a long while.
      page.setDefaultTimeout(600_000);
      if (onPageThread)
        await page.addInitScript(() => Reflect.deleteProperty(globalThis, "Worker"));
      await page.goto(server.origin + "/");
      await settledModuleArea(page);
      await page.evaluate((bytes) => {
        // Mostly ASCII, with two-byte letters and a four-byte symbol; made in the page, so it
        // does not cross the wire.
        const line = "Harbour notes: tide at 06:40, café Müller, berth 12 🌊 — ok\n";
        const count = Math.ceil(bytes / new TextEncoder().encode(line).length);
        (globalThis as unknown as BenchGlobals).benchText = line.repeat(count);
      }, sizeMiB * MiB);

      await operate(page, sizeMiB, "encrypt", [
        "PLAINTEXT TO ENCRYPT",
        "benchText",
        "ENCRYPT CONTENT",
        "Text encrypted successfully. The block is mathematically armored.",
      ]);
      await page.evaluate(() => {
        const block = document.querySelector("[data-testid=encrypted-output]")!.textContent!;
        (globalThis as unknown as BenchGlobals).benchBlock = block;
      });
      await page.getByRole("button", { name: "DECRYPT TEXT" }).click();
      await operate(page, sizeMiB, "decrypt", [
        "CIPHERTEXT TO DECRYPT",
        "benchBlock",
        "DECRYPT CONTENT",
        "Text decrypted and restored successfully. Integrity guaranteed.",
      ]);
      const same = await page.evaluate(
        () =>
          document.querySelector("[data-testid=decrypted-output]")?.textContent ===
          (globalThis as unknown as BenchGlobals).benchText,
      );
      if (!same) throw new Error(`${sizeMiB} MiB: the decrypted text is not the original`);
      await page.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

await main();
