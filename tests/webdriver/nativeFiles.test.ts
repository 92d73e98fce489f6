import { execFile } from "node:child_process";
import { readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { promisify } from "node:util";
import type { WebDriver } from "selenium-webdriver";
import { expect, test } from "vitest";
import {
  automationBinary,
  dragSourceBinary,
  launchApp,
  waitFor,
  type AppHome,
} from "../app/harness";
import type { DriverService } from "./drivenApp";
import { useDrivenSession } from "./drivenSession";

// Files reach the page through the shell alone: opened from the desktop or dropped from another
// program, they are announced on the application origin's long poll under an opaque handle, and
// their bytes are read back by that handle. Checked from the page itself, as its scripts do.

const session = useDrivenSession();
const run = promisify(execFile);

interface Answer {
  status: number;
  type: string | null;
  length: string | null;
  body: string;
}

/** Starts a fetch in the page and returns its number; `answer` waits for it. */
function startFetch(driver: WebDriver, path: string): Promise<number> {
  return driver.executeScript(
    `(window.hcFetches ??= []).push(fetch(arguments[0]).then(async (response) => ({
       status: response.status,
       type: response.headers.get("content-type"),
       length: response.headers.get("content-length"),
       body: btoa(String.fromCharCode(...new Uint8Array(await response.arrayBuffer()))),
     })));
     return window.hcFetches.length - 1;`,
    path,
  );
}

/** The fetch's answer, or "pending" when it has none within `waitMs`. */
function answer(driver: WebDriver, index: number, waitMs = 20_000): Promise<Answer | "pending"> {
  return driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     Promise.race([
       window.hcFetches[arguments[0]],
       new Promise((resolve) => setTimeout(() => resolve("pending"), arguments[1])),
     ]).then(done, (error) => done({ status: -1, body: String(error) }));`,
    index,
    waitMs,
  );
}

async function fetchNow(driver: WebDriver, path: string): Promise<Answer> {
  const result = await answer(driver, await startFetch(driver, path));
  if (result === "pending") throw new Error(`no answer for ${path}`);
  return result;
}

/** The next event of the long poll, parsed. */
async function nextOffer(driver: WebDriver): Promise<Record<string, unknown>> {
  const result = await fetchNow(driver, "/native/offers");
  expect(result).toMatchObject({ status: 200, type: "application/json" });
  return JSON.parse(Buffer.from(result.body, "base64").toString()) as Record<string, unknown>;
}

/** The environment of the running window's process, whose session bus a later start joins. */
async function windowEnvironment(service: DriverService): Promise<Record<string, string>> {
  const [pid] = await waitFor("the window's process", async () => {
    const pids = await service.processes.processesNamed("^harbor-cipher");
    return pids.length > 0 ? pids : undefined;
  });
  const text = await readFile(`/proc/${pid}/environ`, "utf8");
  return Object.fromEntries(
    text
      .split("\0")
      .filter(Boolean)
      .map((entry) => [entry.slice(0, entry.indexOf("=")), entry.slice(entry.indexOf("=") + 1)]),
  );
}

/** A container's leading bytes and more: the shell picks the decrypting module by them. */
const containerBytes = Buffer.concat([Buffer.from("HARBORCIPHER"), Buffer.from([1, 0, 255, 7])]);

async function writeFileIn(home: AppHome, name: string, content: Buffer): Promise<string> {
  const path = join(home.home, name);
  await writeFile(path, content);
  return path;
}

async function countWindows(display: string, title: string): Promise<number> {
  const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--name", `^${title}$`], {
    env: { ...process.env, DISPLAY: display },
  }).catch(() => ({ stdout: "" }));
  return stdout.split("\n").filter(Boolean).length;
}

test("a file opened while the window runs reaches its page, and no second window opens", async () => {
  const { home, service } = await session.newHome();
  const app = await session.openApp(service);
  const { driver } = app;
  const path = await writeFileIn(home, "report.pdf", containerBytes);

  // A held poll is answered empty when a newer one comes; the newer one gets the event.
  const older = await startFetch(driver, "/native/offers");
  expect(await answer(driver, older, 1000)).toBe("pending");
  const newer = await startFetch(driver, "/native/offers");
  expect(await answer(driver, older)).toMatchObject({ status: 204, body: "" });

  // As the file manager starts it: the options are ignored, and so is a file that is not there.
  const env = await windowEnvironment(service);
  const second = await run(automationBinary, ["--gapplication-service", "missing.txt", path], {
    env,
    cwd: home.home,
    timeout: 30_000,
  });
  expect(second.stderr).not.toMatch(/^fatal:/m);
  expect(await countWindows(session.screen.display, "Harbor Cipher")).toBe(1);
  expect((await driver.getAllWindowHandles()).length).toBe(1);

  const held = await answer(driver, newer);
  expect(held).toMatchObject({ status: 200, type: "application/json" });
  const event = JSON.parse(Buffer.from((held as Answer).body, "base64").toString()) as Record<
    string,
    unknown
  >;
  expect(event).toEqual({
    event: "file",
    via: "open",
    handle: expect.stringMatching(/^[0-9a-f]{32}$/),
    name: "report.pdf",
    size: containerBytes.length,
    type: "application/pdf",
    module: "file-decrypt",
  });
  expect(JSON.stringify(event)).not.toContain(home.home);

  const bytes = await fetchNow(driver, `/native/file/${event.handle as string}`);
  expect(bytes).toMatchObject({
    status: 200,
    type: "application/pdf",
    length: String(containerBytes.length),
  });
  expect(Buffer.from(bytes.body, "base64")).toEqual(containerBytes);

  // Nothing but a handle the shell made reads a file.
  const otherHandle = (event.handle as string).replace(/^./, (c) => (c === "0" ? "1" : "0"));
  for (const refused of [
    `/native/file/${otherHandle}`,
    `/native/file/${(event.handle as string).toUpperCase()}`,
    `/native/file/${encodeURIComponent(path)}`,
    `/native/file/${path}`,
    "/native/file/%2e%2e%2f%2e%2e%2fetc%2fpasswd",
    "/native/file/..%2F..%2Fetc%2Fpasswd",
    "/native/file/",
    "/native/files",
  ]) {
    expect(await fetchNow(driver, refused), refused).toMatchObject({ status: 404, body: "" });
  }

  await session.closeApp(app, service);
});

test("the first file dragged from another program is announced, read back, and typed into no field", async () => {
  const { home, service } = await session.newHome();
  const app = await session.openApp(service);
  const { driver } = app;
  const { screen } = session;
  const content = Buffer.from("Meet at dawn.\nBring the charts.\n");
  const path = await writeFileIn(home, "notes.txt", content);
  const other = await writeFileIn(home, "other.txt", Buffer.from("not offered"));

  const appWindow = await screen.waitForWindow("Harbor Cipher");
  const source = launchApp({
    binary: dragSourceBinary,
    home,
    display: screen.display,
    args: [path, other],
  });
  try {
    const sourceWindow = await screen.waitForWindow("Drag Source");
    const from = await screen.windowGeometry(sourceWindow);
    // The text field under the drop: the web view fills the window below its menu bar.
    const field = await app.field("PLAINTEXT TO ENCRYPT");
    const rect = await field.getRect();
    const frame = await screen.windowGeometry(appWindow);
    const innerHeight = (await driver.executeScript("return innerHeight")) as number;
    const to = {
      x: Math.round(frame.x + rect.x + rect.width / 2),
      y: Math.round(frame.y + frame.height - innerHeight + rect.y + rect.height / 2),
    };
    expect(
      to.x < from.x || to.x > from.x + from.width || to.y < from.y || to.y > from.y + from.height,
      "the drop point is not under the source window",
    ).toBe(true);

    await screen.drag(
      { x: from.x + Math.round(from.width / 2), y: from.y + Math.round(from.height / 2) },
      to,
    );

    expect(await nextOffer(driver)).toEqual({ event: "drop-enter" });
    expect(await nextOffer(driver)).toEqual({ event: "drop-leave" });
    const event = await nextOffer(driver);
    expect(event).toEqual({
      event: "file",
      via: "drop",
      handle: expect.stringMatching(/^[0-9a-f]{32}$/),
      name: "notes.txt",
      size: content.length,
      type: "text/plain",
      module: "file-encrypt",
    });
    // The page takes one file, so the rest of the drop is not offered.
    expect(await answer(driver, await startFetch(driver, "/native/offers"), 1000)).toBe("pending");
    const bytes = await fetchNow(driver, `/native/file/${event.handle as string}`);
    expect(bytes).toMatchObject({ status: 200, type: "text/plain" });
    expect(Buffer.from(bytes.body, "base64")).toEqual(content);

    expect(await driver.executeScript("return arguments[0].value", field)).toBe("");
  } finally {
    await source.stop();
  }
  await session.closeApp(app, service);
});
