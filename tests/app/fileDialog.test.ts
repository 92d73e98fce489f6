import { randomBytes } from "node:crypto";
import { readdir, readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { expect, test } from "vitest";
import { hcipher } from "../hcipher/hcipher";
import { nodeOpenContainer } from "../vectors/nodeCipher";
import { By, until, type WebElement } from "selenium-webdriver";
import { closeApp, startDriverService } from "../webdriver/drivenApp";
import { WorkspaceWindow } from "../webdriver/workspacePage";
import {
  regionsDiffer,
  showsThePage,
  waitFor,
  type AppHome,
  type Region,
  type RunningApp,
  type Screenshot,
} from "./harness";
import { run } from "./harness/run";
import { useAppSession } from "./session";

// The system file dialog opens only in the shipped program: under WebDriver, WebKit answers a
// file input itself. So the shipped window is driven as a user drives it, by pointer and keys, at
// the places where the page's own controls stand: the same page, driven by WebDriver first in a
// window of the same display and size, tells where each control is and how it looks at rest.

const session = useAppSession();
const password = "dialog harbour";

/** One run of a file module: the module, its action button and the result panel's save button. */
interface FileRun {
  readonly module: "ENCRYPT FILE" | "DECRYPT FILE";
  readonly action: string;
  readonly save: string;
  readonly file: string;
}

/** A control on the screen, and the screen's pixels over it once it showed at rest. */
interface Control {
  readonly box: Region;
  readonly look: Screenshot;
}

interface Places {
  readonly module: Control;
  readonly dropZone: Region;
  readonly password: Control;
  readonly action: Control;
  readonly save: Control;
}

/** The window, maximized on the display, once the page has painted in it. */
async function paintedWindow(): Promise<string> {
  const { screen } = session;
  const window = await screen.waitForWindow("Harbor Cipher");
  await waitFor(
    "the page to paint",
    async () => {
      const frame = await screen.windowGeometry(window);
      return frame.width === screen.width && showsThePage(await screen.screenshot(), frame)
        ? true
        : undefined;
    },
    30_000,
    500,
  );
  return window;
}

/** Moves the pointer to the screen's corner, where it hovers over none of the page's controls. */
async function restPointer(): Promise<void> {
  await run("xdotool", ["mousemove", "--sync", "0", "0"], {
    ...process.env,
    DISPLAY: session.screen.display,
  });
}

/** The pixels of `box` in `shot`, as a screenshot of their own. */
function cut(shot: Screenshot, box: Region): Screenshot {
  const rows = [];
  for (let y = box.y; y < box.y + box.height; y++) {
    const start = (y * shot.width + box.x) * 3;
    rows.push(shot.rgb.subarray(start, start + box.width * 3));
  }
  return { width: box.width, height: box.height, rgb: Buffer.concat(rows) };
}

/** Whether `shot` shows `control` as it looked at rest: nearly every pixel nearly the same. */
function showsControl(shot: Screenshot, control: Control): boolean {
  const now = cut(shot, control.box).rgb;
  const { rgb } = control.look;
  let alike = 0;
  for (let i = 0; i < rgb.length; i += 3) {
    if ([0, 1, 2].every((c) => Math.abs(now[i + c]! - rgb[i + c]!) <= 24)) alike++;
  }
  return alike / (rgb.length / 3) > 0.95;
}

/**
 * The dots a password field shows along the middle row of `box`: runs of light pixels three or
 * more wide, so the blinking caret, one pixel wide, is none.
 */
function dotsIn(shot: Screenshot, box: Region): number {
  const row = box.y + Math.floor(box.height / 2);
  let dots = 0;
  let run = 0;
  for (let x = box.x; x < box.x + box.width; x++) {
    const i = (row * shot.width + x) * 3;
    run = shot.rgb[i]! + shot.rgb[i + 1]! + shot.rgb[i + 2]! > 300 ? run + 1 : 0;
    if (run === 3) dots++;
  }
  return dots;
}

/**
 * Where the controls of `steps` stand in the maximized window, and how they look there, read from
 * the page in the test build under WebDriver going through the same steps with the same file.
 */
async function measure(steps: FileRun): Promise<Places> {
  const { screen } = session;
  const service = await startDriverService(await session.newHome(), screen.display);
  const app = await WorkspaceWindow.open(await service.startApp(), screen);
  const window = await paintedWindow();
  const frame = await screen.windowGeometry(window);
  const innerHeight = (await app.driver.executeScript("return innerHeight")) as number;
  const top = frame.y + frame.height - innerHeight;
  await restPointer();

  async function box(element: WebElement): Promise<Region> {
    const rect = await element.getRect();
    return {
      x: Math.round(frame.x + rect.x),
      y: Math.round(top + rect.y),
      width: Math.round(rect.width),
      height: Math.round(rect.height),
    };
  }

  /** The control's box, and its look once two screenshots in a row agree on it. */
  async function control(element: WebElement): Promise<Control> {
    const place = await box(element);
    let last = await screen.screenshot();
    const look = await waitFor("the control to come to rest", async () => {
      const next = await screen.screenshot();
      const still = !regionsDiffer(last, next, place);
      last = next;
      return still ? cut(next, place) : undefined;
    });
    return { box: place, look };
  }

  const module = await control(await app.button(steps.module));
  await app.openModule(steps.module);
  const dropZone = await box(await app.driver.findElement(By.css("[data-testid=drop-zone]")));
  await app.chooseFile(steps.file);
  await app.typeInto("PROTECTION PASSWORD", password);
  const passwordField = await control(await app.field("PROTECTION PASSWORD"));
  const action = await control(await app.button(steps.action));
  await app.press(steps.action);
  await app.driver.wait(until.elementLocated(By.css("[data-testid=result-name]")), 60_000);
  const save = await control(await app.button(steps.save));
  await closeApp(app.driver, service);
  return { module, dropZone, password: passwordField, action, save };
}

/** Clicks the middle of a box, given in screen coordinates, in the window. */
async function click(window: string, { x, y, width, height }: Region): Promise<void> {
  const frame = await session.screen.windowGeometry(window);
  await session.screen.click(
    window,
    Math.round(x + width / 2) - frame.x,
    Math.round(y + height / 2) - frame.y,
  );
}

/** Waits until the window shows a control as it looked at rest. */
async function waitForControl(name: string, control: Control): Promise<void> {
  await waitFor(
    name,
    async () => (showsControl(await session.screen.screenshot(), control) ? true : undefined),
    60_000,
    200,
  );
}

/** Chooses `path` in the system dialog that the drop zone opens, entering it as its location. */
async function chooseInDialog(window: string, dropZone: Region, path: string): Promise<void> {
  // A click as the module is still coming in may fall between its elements: tried again.
  const dialog = await waitFor("the file dialog", async () => {
    await click(window, dropZone);
    return session.screen.waitForWindow("Open", 3_000).catch(() => undefined);
  });
  await session.screen.chooseLocation(dialog, path);
}

/**
 * Runs the module on `steps.file` in the shipped window through the system dialog, and saves the
 * result; returns the running program.
 */
async function runInShippedWindow(home: AppHome, steps: FileRun): Promise<RunningApp> {
  const places = await measure(steps);
  const app = session.launch({ home });
  const window = await paintedWindow();
  await waitForControl(`the entry of ${steps.module}`, places.module);
  await click(window, places.module.box);
  await chooseInDialog(window, places.dropZone, steps.file);
  await click(window, places.password.box);
  await session.screen.typeText(window, password);
  await restPointer();
  // The X server queues the keys: the field shows every dot before the action may run.
  const dots = dotsIn(places.password.look, { ...places.password.box, x: 0, y: 0 });
  await waitFor(
    "the password to be taken",
    async () =>
      dotsIn(await session.screen.screenshot(), places.password.box) === dots ? true : undefined,
    30_000,
    200,
  );
  await waitForControl(`the button ${steps.action}`, places.action);
  await click(window, places.action.box);
  await restPointer();
  await waitForControl(`the button ${steps.save}`, places.save);
  await click(window, places.save.box);
  return app;
}

// Four windows start in turn, two of them driven: far longer than one window's test.
test(
  "a file chosen in the system dialog is sealed and opened byte for byte, both ways with hcipher",
  {
    timeout: 300_000,
  },
  async () => {
    const home = await session.newHome();
    const original = randomBytes(300 * 1024);
    const ledger = join(home.home, "ledger.bin");
    await writeFile(ledger, original);
    const notes = Buffer.from("Meet at the north pier.\n");
    await writeFile(join(home.home, "notes.txt"), notes);
    await writeFile(join(home.home, "key"), `${password}\n`);
    expect(
      hcipher(["encrypt", "-q", "--passphrase-file", "key", "notes.txt"], { cwd: home.home })
        .status,
    ).toBe(0);

    const sealing = await runInShippedWindow(home, {
      module: "ENCRYPT FILE",
      action: "ENCRYPT & DOWNLOAD",
      save: "DOWNLOAD CONTAINER",
      file: ledger,
    });
    const container = await home.waitForDownload("ledger.bin.hcipher");
    await sealing.stop();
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
    const opening = await runInShippedWindow(home, {
      module: "DECRYPT FILE",
      action: "DECRYPT & DOWNLOAD",
      save: "DOWNLOAD FILE",
      file: join(home.home, "notes.txt.hcipher"),
    });
    expect((await home.waitForDownload("notes.txt")).equals(notes)).toBe(true);
    expect(await readFile(join(home.home, "notes.txt"))).toEqual(notes);
    await opening.stop();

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
  },
);

/** Every regular file below `folder`, none when it is missing. */
async function filesUnder(folder: string): Promise<string[]> {
  const entries = await readdir(folder, { recursive: true, withFileTypes: true }).catch(() => []);
  return entries
    .filter((entry) => entry.isFile())
    .map((entry) => join(entry.parentPath, entry.name));
}
