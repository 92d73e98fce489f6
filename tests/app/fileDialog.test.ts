import { randomBytes } from "node:crypto";
import { readdir, readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { expect, test } from "vitest";
import { hcipher } from "../hcipher/hcipher";
import { nodeOpenContainer } from "../vectors/nodeCipher";
import {
  isCyan,
  shareOfPixels,
  showsThePage,
  waitFor,
  type AppHome,
  type RunningApp,
} from "./harness";
import { useAppSession } from "./session";

// The system file dialog opens only in the shipped program: under WebDriver, WebKit answers a
// file input itself. So the shipped window is driven as a user drives it, by pointer and keys:
// fixed places of the page's layout when it starts, maximized on the 1280 by 800 display, and
// its solid cyan buttons found where they appear.
const at = {
  encryptFileModule: [152, 217],
  decryptFileModule: [152, 267],
  dropZone: [620, 365],
  password: [1095, 235],
} as const;
type Place = keyof typeof at;

// The columns where the action button, and the result panel's save button, are found.
const actionColumn = { from: 1000, to: 1190 };
const resultColumn = { from: 360, to: 600 };

const session = useAppSession();
const password = "dialog harbour";

/** Clicks a place of the page in the main window, given in screen coordinates. */
async function click(window: string, place: Place): Promise<void> {
  const [x, y] = at[place];
  const frame = await session.screen.windowGeometry(window);
  await session.screen.click(window, x - frame.x, y - frame.y);
}

/**
 * Clicks the middle of the first solid cyan button in `column` of the window, once there is one:
 * the rows where most pixels across the column, all but its caption, are the page's cyan.
 */
async function clickCyanButton(window: string, column: { from: number; to: number }) {
  const y = await waitFor(
    "a cyan button",
    async () => {
      const shot = await session.screen.screenshot();
      const region = (row: number) => ({
        x: column.from,
        y: row,
        width: column.to - column.from,
        height: 1,
      });
      let first = -1;
      for (let row = 0; row < shot.height; row++) {
        const solid = shareOfPixels(shot, isCyan, region(row)) > 0.5;
        if (solid && first < 0) first = row;
        if (!solid && first >= 0) {
          if (row - first >= 20) return Math.round((first + row) / 2);
          first = -1;
        }
      }
      return undefined;
    },
    60_000,
    200,
  );
  const frame = await session.screen.windowGeometry(window);
  await session.screen.click(
    window,
    Math.round((column.from + column.to) / 2) - frame.x,
    y - frame.y,
  );
}

/** Chooses `path` in the system dialog that the drop zone opens, typing it as its location. */
async function chooseInDialog(window: string, path: string): Promise<void> {
  // A click as the module is still coming in may fall between its elements: tried again.
  const dialog = await waitFor("the file dialog", async () => {
    await click(window, "dropZone");
    return session.screen.waitForWindow("Open", 3_000).catch(() => undefined);
  });
  await session.screen.typeText(dialog, path);
  await session.screen.pressKeys(dialog, "Return");
  await waitFor("the dialog to close", () =>
    session.screen.windowTitle(dialog).then(
      () => undefined,
      () => true,
    ),
  );
}

/**
 * Types the password into its field and waits until the page has taken every key: the X server
 * queues them, so the field's dots are counted along their row (the blinking caret, one pixel
 * wide, is no dot).
 */
async function typePassword(window: string): Promise<void> {
  await click(window, "password");
  await session.screen.typeText(window, password);
  const [x, y] = at.password;
  await waitFor(
    "the password to be taken",
    async () => {
      const shot = await session.screen.screenshot();
      let dots = 0;
      let run = 0;
      for (let column = x - 130; column < x + 100; column++) {
        const light = shareOfPixels(shot, (r, g, b) => r + g + b > 300, {
          x: column,
          y,
          width: 1,
          height: 1,
        });
        run = light > 0 ? run + 1 : 0;
        if (run === 3) dots++;
      }
      return dots === password.length ? true : undefined;
    },
    30_000,
    300,
  );
}

async function startWindow(home: AppHome): Promise<{ app: RunningApp; window: string }> {
  const app = session.launch({ home });
  const window = await session.screen.waitForWindow("Harbor Cipher");
  await waitFor(
    "the page to paint",
    async () => {
      const { screen } = session;
      const frame = await screen.windowGeometry(window);
      return frame.width === screen.width && showsThePage(await screen.screenshot(), frame)
        ? true
        : undefined;
    },
    30_000,
    500,
  );
  return { app, window };
}

test("a file chosen in the system dialog is sealed and opened byte for byte, both ways with hcipher", async () => {
  const home = await session.newHome();
  const original = randomBytes(300 * 1024);
  const ledger = join(home.home, "ledger.bin");
  await writeFile(ledger, original);
  const notes = Buffer.from("Meet at the north pier.\n");
  await writeFile(join(home.home, "notes.txt"), notes);
  await writeFile(join(home.home, "key"), `${password}\n`);
  expect(
    hcipher(["encrypt", "-q", "--passphrase-file", "key", "notes.txt"], { cwd: home.home }).status,
  ).toBe(0);

  const sealing = await startWindow(home);
  await click(sealing.window, "encryptFileModule");
  await chooseInDialog(sealing.window, ledger);
  await typePassword(sealing.window);
  await clickCyanButton(sealing.window, actionColumn);
  await clickCyanButton(sealing.window, resultColumn);
  const container = await home.waitForDownload("ledger.bin.hcipher");
  await sealing.app.stop();
  const opened = nodeOpenContainer(container, password);
  expect(JSON.parse(opened.metadataJson)).toEqual({
    name: "ledger.bin",
    type: "application/octet-stream",
  });
  expect(opened.content.equals(original)).toBe(true);
  const restored = hcipher(
    ["decrypt", "-q", "--passphrase-file", "key", "-o", "-", "Downloads/ledger.bin.hcipher"],
    { cwd: home.home },
  );
  expect(restored.stdout.equals(original)).toBe(true);

  // hcipher's container, chosen in the dialog, opens in the window.
  const opening = await startWindow(home);
  await click(opening.window, "decryptFileModule");
  await chooseInDialog(opening.window, join(home.home, "notes.txt.hcipher"));
  await typePassword(opening.window);
  await clickCyanButton(opening.window, actionColumn);
  await clickCyanButton(opening.window, resultColumn);
  expect((await home.waitForDownload("notes.txt")).equals(notes)).toBe(true);
  expect(await readFile(join(home.home, "notes.txt"))).toEqual(notes);
  await opening.app.stop();

  // Nothing of the session stays in the home's caches and data, the desktop's recently-used
  // files and the web engine's stores included: no chosen name, no password, no content.
  const traces = [
    Buffer.from("ledger.bin"),
    Buffer.from("notes.txt"),
    Buffer.from(password),
    original.subarray(1000, 1032),
    notes.subarray(0, 16),
  ];
  for (const kept of [".cache", ".local/share"]) {
    for (const file of await filesUnder(join(home.home, kept))) {
      const content = await readFile(file);
      expect(traces.filter((trace) => content.includes(trace)).map(String), file).toEqual([]);
    }
  }
});

/** Every regular file below `folder`, none when it is missing. */
async function filesUnder(folder: string): Promise<string[]> {
  const entries = await readdir(folder, { recursive: true, withFileTypes: true }).catch(() => []);
  return entries
    .filter((entry) => entry.isFile())
    .map((entry) => join(entry.parentPath, entry.name));
}
