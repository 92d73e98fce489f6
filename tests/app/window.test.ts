import { describe, expect, test } from "vitest";
import { showsThePage, waitFor, type RunningApp } from "./harness";
import { useAppSession } from "./session";

const title = "Harbor Cipher";
const session = useAppSession();

async function start(args: string[] = []) {
  const app = session.launch({ home: await session.newHome(), args });
  return { app, id: await session.screen.waitForWindow(title) };
}

describe("the main window", () => {
  test("opens maximized with its icon, paints the page and ignores arguments", async () => {
    const { screen } = session;
    const { id } = await start(["--help", "--gapplication-service", "notes.txt"]);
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

test("without a display the program exits with status 101 and says why", async () => {
  const app = session.launch({ home: await session.newHome(), withoutDisplay: true });
  expect((await app.exited).code).toBe(101);
  expect(app.stderr()).toMatch(/^fatal: running the application failed: .+$/m);
});
