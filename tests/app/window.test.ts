import { spawn, spawnSync } from "node:child_process";
import { readdir, readFile, rm } from "node:fs/promises";
import { join } from "node:path";
import { describe, expect, test } from "vitest";
import { appBinary, shareOfPixels, showsThePage, waitFor, type RunningApp } from "./harness";
import { useAppSession } from "./session";

const title = "Harbor Cipher";
const session = useAppSession();

async function start(args: string[] = []) {
  const app = session.launch({ home: await session.newHome(), args });
  return { app, id: await session.screen.waitForWindow(title) };
}

describe("the main window", () => {
  test("opens maximized with its icon, paints the page and names the arguments it ignores", async () => {
    const { screen } = session;
    const { app, id } = await start(["--help", "--gapplication-service", "notes.txt"]);
    expect(
      app
        .stderr()
        .split("\n")
        .filter((line) => line.startsWith("harbor-cipher:")),
    ).toEqual([
      "harbor-cipher: --help: No such file or directory",
      "harbor-cipher: --gapplication-service: No such file or directory",
      "harbor-cipher: notes.txt: No such file or directory",
    ]);
    expect(await screen.windowTitle(id)).toBe(title);
    expect(await screen.windowProperty(id, "_NET_WM_ICON")).toContain("Icon (32 x 32)");

    const maximized = await waitFor("the maximized state", async () => {
      const state = await screen.windowState(id);
      return state.includes("_NET_WM_STATE_MAXIMIZED_VERT") &&
        state.includes("_NET_WM_STATE_MAXIMIZED_HORZ")
        ? await screen.windowGeometry(id)
        : undefined;
    });
    expect(maximized.width).toBe(screen.width);

    // The page, served from the application origin, paints its dark ground and cyan title.
    await waitFor(
      "the page to paint",
      async () => (showsThePage(await screen.screenshot(), maximized) ? true : undefined),
      30_000,
      500,
    );

    await screen.restoreWindow(id);
    const restored = await waitFor("the restored size", async () => {
      const geometry = await screen.windowGeometry(id);
      return geometry.width < screen.width ? geometry : undefined;
    });
    expect([restored.width, restored.height]).toEqual([1100, 720]);
  });

  test("shows the page's dark ground from its first frame until the page paints, never white", async () => {
    const { screen } = session;
    session.launch({ home: await session.newHome() });
    // The screen below where the menu bar is, frame after frame, from before the window maps.
    const below = { x: 0, y: 60, width: screen.width, height: screen.height - 60 };
    const whiteFrames: number[] = [];
    let frames = 0;
    await waitFor(
      "the page to paint",
      async () => {
        const shot = await screen.screenshot();
        frames++;
        if (shareOfPixels(shot, (r, g, b) => r > 200 && g > 200 && b > 200, below) > 0.5) {
          whiteFrames.push(frames);
        }
        return showsThePage(shot, below) ? true : undefined;
      },
      30_000,
      0,
    );
    expect(whiteFrames).toEqual([]);
  });

  test("About in the application menu opens the About panel", async () => {
    const { id } = await start();
    await session.screen.pressKeys(id, "F10"); // the menu bar, at the application's menu
    await session.screen.pressKeys(id, "Return"); // its first item
    await session.screen.waitForWindow("About HarborCipher");
  });

  test.each([
    ["the close button", (id: string) => session.screen.closeWindow(id)],
    ["Close Window (Ctrl+W)", (id: string) => session.screen.pressKeys(id, "ctrl+w")],
    ["Quit (Ctrl+Q)", (id: string) => session.screen.pressKeys(id, "ctrl+q")],
    // What the desktop session sends at log-out: a quit like the others, saves cleaned up.
    [
      "the session's end (SIGTERM)",
      async (_: string, app: RunningApp) => {
        const [shell] = await app.processesNamed("^harbor-cipher$");
        process.kill(shell!, "SIGTERM");
      },
    ],
  ])("%s ends the program with status 0", async (_, close) => {
    const { app, id } = await start();
    await close(id, app);
    expect(await app.exited).toEqual({ code: 0, signal: null });
    expect(app.stderr()).not.toMatch(/^fatal:/m);
  });
});

test("without a session bus the window still opens, as an instance of its own", async () => {
  const app = session.launch({
    home: await session.newHome(),
    binary: "/usr/bin/env",
    args: ["DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent", appBinary],
  });
  const id = await session.screen.waitForWindow(title);
  await session.screen.pressKeys(id, "ctrl+q");
  expect(await app.exited).toEqual({ code: 0, signal: null });
});

test("a second start brings up the running window and ends with status 0", async () => {
  const home = await session.newHome();
  const first = session.launch({ home });
  const id = await session.screen.waitForWindow(title);
  const [shell] = await waitFor("the window's process", async () => {
    const pids = await first.processesNamed("^harbor-cipher$");
    return pids.length > 0 ? pids : undefined;
  });
  // The same session bus as the running window, as another start from the desktop would have.
  const bus = (await readFile(`/proc/${shell}/environ`, "utf8"))
    .split("\0")
    .find((entry) => entry.startsWith("DBUS_SESSION_BUS_ADDRESS="))!;
  const second = session.launch({ home, binary: "/usr/bin/env", args: [bus, appBinary] });
  expect(await second.exited).toEqual({ code: 0, signal: null });
  expect(await session.screen.windowTitle(id)).toBe(title);
  expect(await first.processesNamed("^harbor-cipher$")).toEqual([shell]);
});

test("a crash of the window leaves no core dump of its memory", async ({ skip }) => {
  const home = await session.newHome();
  /** Crashes `pid` with core dumps allowed; what it leaves is in the home, its working folder. */
  const crash = (pid: number) => {
    expect(spawnSync("prlimit", ["--pid", String(pid), "--core=unlimited"]).status).toBe(0);
    process.kill(pid, "SIGABRT");
  };
  // What any other process crashing there leaves, where the machine writes core dumps at all.
  const other = spawn("sleep", ["600"], { cwd: home.home });
  const otherEnded = new Promise((done) => other.on("exit", done));
  crash(other.pid!);
  await otherEnded;
  const dumps = async () => (await readdir(home.home)).filter((name) => name.startsWith("core"));
  skip((await dumps()).length === 0, "this machine writes no core dump into the folder");
  for (const dump of await dumps()) await rm(join(home.home, dump));

  const app = session.launch({ home });
  await session.screen.waitForWindow(title);
  const [shell] = await app.processesNamed("^harbor-cipher$");
  crash(shell!);
  expect((await app.exited).code).not.toBe(0);
  expect(await dumps()).toEqual([]);
});

test("the page's processes, which may be dumped, get no room for a core file", async () => {
  // Started where core files are allowed, whatever this machine's default.
  const app = session.launch({
    home: await session.newHome(),
    binary: "/usr/bin/prlimit",
    args: ["--core=unlimited", appBinary],
  });
  await session.screen.waitForWindow(title);
  const pages = await waitFor("the web content process", async () => {
    const pids = await app.processesNamed("^WebKitWebProces");
    return pids.length > 0 ? pids : undefined;
  });
  for (const pid of pages) {
    const limits = await readFile(`/proc/${pid}/limits`, "utf8");
    expect(limits).toMatch(/^Max core file size\s+0\s/m);
  }
  await app.stop();
});

test("without a display the program exits with status 101 and says why", async () => {
  const app = session.launch({ home: await session.newHome(), withoutDisplay: true });
  expect((await app.exited).code).toBe(101);
  expect(app.stderr()).toMatch(/^fatal: running the application failed: .+$/m);
});
