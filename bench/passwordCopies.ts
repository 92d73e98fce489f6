// How many copies of a file password each of the shipped program's processes holds, read from
// core dumps (`gcore`, which root may take of a process that is not dumpable): once it is typed,
// and once the file is sealed and the container saved. A copy found is one a crash dump, a
// swapped page or a same-user debugger could give away.
// Run with `npx tsx bench/passwordCopies.ts` after `make build`, as root.
//
// The shipped program is driven as a user would drive it, never through WebDriver: WebDriver's
// own machinery keeps copies of what the page does in the window's process. The test build only
// tells where the password field stands; the shipped window is then opened with the file, the
// field clicked there and the password typed, Return runs the action and Ctrl+S saves the result.
// Both UTF-8 and UTF-16 copies count (the page's strings are UTF-16).
import { execFile } from "node:child_process";
import { randomBytes } from "node:crypto";
import { createReadStream } from "node:fs";
import { readlink, rm, stat, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { promisify } from "node:util";
import {
  createAppHome,
  launchApp,
  regionsDiffer,
  showsThePage,
  startVirtualDisplay,
  waitFor,
  type AppHome,
  type VirtualDisplay,
} from "../tests/app/harness";
import { closeApp, runInWindowSession, startDriverService } from "../tests/webdriver/drivenApp";
import { WorkspaceWindow } from "../tests/webdriver/workspacePage";
import { processesOfHome } from "./barePage";

const run = promisify(execFile);
// Letters only: each is one key on any layout, and no part of it is a common word.
const password = `Qz${randomBytes(12)
  .toString("hex")
  .replace(/\d/g, (d) => "ghijklmnop"[Number(d)])}`;

/** Occurrences of each needle in the file, read in pieces: a core is larger than any buffer. */
async function occurrences(path: string, needles: Buffer[]): Promise<number[]> {
  const counts = needles.map(() => 0);
  const overlap = Math.max(...needles.map((needle) => needle.length)) - 1;
  let carried = Buffer.alloc(0);
  for await (const piece of createReadStream(path, { highWaterMark: 16 * 1024 * 1024 })) {
    const window = Buffer.concat([carried, piece as Buffer]);
    needles.forEach((needle, index) => {
      // A match wholly inside the carried part was counted with the piece before.
      for (let at = window.indexOf(needle); at >= 0; at = window.indexOf(needle, at + 1)) {
        if (at + needle.length > carried.length) counts[index]++;
      }
    });
    carried = window.subarray(Math.max(0, window.length - overlap));
  }
  return counts;
}

/** The program's processes by role, each with its copies of the password in UTF-8 and UTF-16. */
async function countCopies(home: string, dumps: string): Promise<Map<string, string>> {
  const found = new Map<string, string>();
  for (const pid of await processesOfHome(home)) {
    const program = (await readlink(`/proc/${pid}/exe`).catch(() => "")).split("/").pop() ?? "";
    if (!/^(harbor-cipher|WebKit(Web|Network)Process)/.test(program)) continue;
    const prefix = join(dumps, "core");
    await run("gcore", ["-o", prefix, pid], { maxBuffer: 64 * 1024 * 1024 });
    const [utf8, utf16] = await occurrences(`${prefix}.${pid}`, [
      Buffer.from(password, "utf8"),
      Buffer.from(password, "utf16le"),
    ]);
    await rm(`${prefix}.${pid}`);
    const role = program.startsWith("harbor-cipher") ? "shell" : program;
    found.set(role, `${utf8} + ${utf16}`);
  }
  return found;
}

/** The window's frame once it fills the display and the page has painted in it. */
async function paintedFrame(screen: VirtualDisplay) {
  const window = await screen.waitForWindow("Harbor Cipher");
  return waitFor("the page to paint", async () => {
    const frame = await screen.windowGeometry(window);
    return frame.width === screen.width && showsThePage(await screen.screenshot(), frame)
      ? frame
      : undefined;
  });
}

/** The middle of the password field on the screen, in the window showing `picked`. */
async function passwordFieldPlace(screen: VirtualDisplay, home: AppHome, picked: string) {
  const service = await startDriverService(home, screen.display);
  const app = await WorkspaceWindow.open(await service.startApp(), screen);
  await runInWindowSession(service, [picked]);
  await app.waitForText("chosen-file-name", "report.txt");
  const frame = await paintedFrame(screen);
  const innerHeight = (await app.driver.executeScript("return innerHeight")) as number;
  const rect = await (await app.field("PROTECTION PASSWORD")).getRect();
  await closeApp(app.driver, service);
  return {
    x: Math.round(rect.x + rect.width / 2),
    y: Math.round(frame.height - innerHeight + rect.y + rect.height / 2),
  };
}

const screen = await startVirtualDisplay();
const home = await createAppHome();
const rows: [string, Map<string, string>][] = [];
try {
  const picked = join(home.root, "report.txt");
  await writeFile(picked, "a page of a report\n");
  const field = await passwordFieldPlace(screen, home, picked);

  const app = launchApp({ home, display: screen.display, args: [picked] });
  const frame = await paintedFrame(screen);
  const window = await screen.waitForWindow("Harbor Cipher");
  // The module comes in with the file: clicked once the field's place has stopped changing.
  const place = { x: frame.x + field.x - 40, y: frame.y + field.y - 10, width: 80, height: 20 };
  let last = await screen.screenshot();
  await waitFor("the password field to come to rest", async () => {
    const next = await screen.screenshot();
    const still = !regionsDiffer(last, next, place);
    last = next;
    return still ? true : undefined;
  });
  // The X server queues the keys: Return reaches the field after the whole password. Until the
  // page shows the file, a click and the keys may land before the field exists; the save below
  // waits for the result, so a run that lost them ends there.
  await screen.click(window, field.x, field.y);
  await screen.typeText(window, password);
  await screen.pressKeys(window, "Return");
  const saved = join(home.downloads, "report.txt.hcipher");
  await waitFor("the container saved", async () => {
    await screen.pressKeys(window, "ctrl+s");
    return ((await stat(saved).catch(() => null))?.size ?? 0) > 0 ? true : undefined;
  });
  rows.push(["sealed and saved", await countCopies(home.home, home.root)]);
  await app.stop();
} finally {
  await screen.stop();
  await home.remove();
}

const roles = [...new Set(rows.flatMap(([, found]) => [...found.keys()]))].sort();
console.log("copies of the password (UTF-8 + UTF-16) in each process's core");
console.log(["step".padEnd(24), ...roles.map((role) => role.padStart(22))].join(""));
for (const [step, found] of rows) {
  console.log(
    [step.padEnd(24), ...roles.map((role) => (found.get(role) ?? "-").padStart(22))].join(""),
  );
}
