import { spawn, type ChildProcess } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { GiveUp, run, waitFor } from "./run";
import { killOnExit } from "./cleanup";

export interface Screenshot {
  width: number;
  height: number;
  /** Three bytes a pixel, rows from top to bottom. */
  rgb: Buffer;
}

export interface WindowGeometry {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** An Xvfb server on a free display number with a window manager, as a desktop would have. */
export interface VirtualDisplay {
  /** The DISPLAY value, ":N". */
  display: string;
  width: number;
  height: number;
  /** The id of the visible window whose title is exactly `title`, once it is mapped. */
  waitForWindow(title: string, timeoutMs?: number): Promise<string>;
  windowGeometry(windowId: string): Promise<WindowGeometry>;
  /** The window's _NET_WM_STATE atoms, such as "_NET_WM_STATE_MAXIMIZED_VERT". */
  windowState(windowId: string): Promise<string[]>;
  /** xprop's text for one property of the window. */
  windowProperty(windowId: string, property: string): Promise<string>;
  windowTitle(windowId: string): Promise<string>;
  /** Leaves the maximized state through the window manager. */
  restoreWindow(windowId: string): Promise<void>;
  /** Asks the window manager to close the window, as its close button does. */
  closeWindow(windowId: string): Promise<void>;
  /** Focuses the window and types a key combination in xdotool's form ("ctrl+q"). */
  pressKeys(windowId: string, keys: string): Promise<void>;
  /** Focuses the window and types `text`. */
  typeText(windowId: string, text: string): Promise<void>;
  /**
   * Chooses `path` in the file dialog `windowId` as its location, and waits until the dialog has
   * closed. The path is pasted whole: typed key by key, GTK 4.18's inline completion of the
   * location adds to it between the keys.
   */
  chooseLocation(windowId: string, path: string): Promise<void>;
  /** Clicks a button (the left one unless told) at a point relative to the window's content. */
  click(windowId: string, x: number, y: number, button?: 1 | 3): Promise<void>;
  /**
   * Drags with the left button held from one point of the screen to another, in small steps as
   * a hand moves, so that the program under the pointer sees the drag come and go.
   */
  drag(from: { x: number; y: number }, to: { x: number; y: number }): Promise<void>;
  /**
   * What the clipboard (or the primary selection, that a middle click pastes) holds under
   * `target` ("TARGETS" lists them), read as another program on the display reads it; null when
   * nothing is offered under it.
   */
  readClipboard(target: string, selection?: "clipboard" | "primary"): Promise<Buffer | null>;
  screenshot(): Promise<Screenshot>;
  /** Saves the whole screen as a PNG, for looking at a failure. */
  savePng(path: string): Promise<void>;
  stop(): Promise<void>;
}

const screen = { width: 1280, height: 800 };

function readDisplayNumber(xvfb: ChildProcess): Promise<string> {
  return new Promise((resolve, reject) => {
    let text = "";
    const pipe = xvfb.stdio[3] as NodeJS.ReadableStream;
    pipe.on("data", (chunk: Buffer) => {
      text += chunk.toString();
      if (text.includes("\n")) resolve(`:${text.trim()}`);
    });
    xvfb.once("exit", (code) => reject(new Error(`Xvfb exited with ${code} before it was ready`)));
    xvfb.once("error", reject);
  });
}

function stopProcess(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    child.once("exit", () => resolve());
    child.kill("SIGTERM");
  });
}

interface Servers {
  xvfb: ChildProcess;
  windowManager: ChildProcess;
  display: string;
  wmHome: string;
  env: Record<string, string | undefined>;
}

/** Xvfb on a free display with openbox managing it. */
async function startServers(): Promise<Servers> {
  // -displayfd lets the server pick a free display number and report it.
  const xvfb = spawn(
    "Xvfb",
    ["-displayfd", "3", "-screen", "0", `${screen.width}x${screen.height}x24`, "-nolisten", "tcp"],
    { stdio: ["ignore", "ignore", "ignore", "pipe"] },
  );
  killOnExit(xvfb);
  const display = await readDisplayNumber(xvfb);

  // The window manager gets a home of its own, so no user settings reach it.
  const wmHome = await mkdtemp(join(tmpdir(), "harbor-cipher-wm-"));
  const env = { PATH: process.env.PATH, HOME: wmHome, DISPLAY: display, LANG: "C.UTF-8" };
  const windowManager = spawn("openbox", ["--sm-disable"], {
    env,
    stdio: ["ignore", "ignore", "pipe"],
  });
  killOnExit(windowManager);
  let windowManagerErrors = "";
  windowManager.stderr.on("data", (chunk: Buffer) => (windowManagerErrors += chunk.toString()));
  try {
    await waitFor("the window manager", async () => {
      if (windowManager.exitCode !== null) {
        throw new GiveUp(`openbox exited with ${windowManager.exitCode}: ${windowManagerErrors}`);
      }
      const out = await run("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], env);
      return out.toString().includes("window id") ? true : undefined;
    });
  } catch (error) {
    await stopProcess(windowManager);
    await stopProcess(xvfb);
    await rm(wmHome, { recursive: true, force: true });
    throw error;
  }
  return { xvfb, windowManager, display, wmHome, env };
}

export async function startVirtualDisplay(): Promise<VirtualDisplay> {
  // Now and then openbox exits at once without a word (seen right after another test file's
  // display had ended, on a busy machine); a fresh server and window manager then start fine.
  let servers: Servers | undefined;
  for (let attempt = 1; servers === undefined; attempt++) {
    servers = await startServers().catch((error: unknown) => {
      if (attempt === 3) throw error;
      return undefined;
    });
  }
  const { xvfb, windowManager, display, wmHome, env } = servers;

  const x = (command: string, ...args: string[]) => run(command, args, env);

  return {
    display,
    ...screen,
    waitForWindow: (title, timeoutMs = 30_000) =>
      waitFor(
        `the window "${title}"`,
        async () => {
          const escaped = title.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
          const out = await x("xdotool", "search", "--onlyvisible", "--name", `^${escaped}$`);
          const id = out.toString().trim().split("\n")[0];
          if (!id) return undefined;
          // Managed by the window manager, so its close requests and states reach the window.
          const state = (await x("xprop", "-id", id, "WM_STATE")).toString();
          return state.includes("Normal") ? id : undefined;
        },
        timeoutMs,
      ),
    windowGeometry: async (windowId) => {
      const out = (await x("xwininfo", "-id", windowId)).toString();
      const field = (name: string) => Number(new RegExp(`${name}:\\s+(-?\\d+)`).exec(out)?.[1]);
      return {
        x: field("Absolute upper-left X"),
        y: field("Absolute upper-left Y"),
        width: field("Width"),
        height: field("Height"),
      };
    },
    windowProperty: async (windowId, property) =>
      (await x("xprop", "-id", windowId, property)).toString(),
    windowState: async (windowId) => {
      const out = (await x("xprop", "-id", windowId, "_NET_WM_STATE")).toString();
      return out.includes("=")
        ? out
            .split("=")[1]!
            .split(",")
            .map((atom) => atom.trim())
        : [];
    },
    windowTitle: async (windowId) =>
      (await x("xdotool", "getwindowname", windowId)).toString().trim(),
    restoreWindow: async (windowId) => {
      await x("wmctrl", "-i", "-r", windowId, "-b", "remove,maximized_vert,maximized_horz");
    },
    closeWindow: async (windowId) => {
      await x("wmctrl", "-i", "-c", windowId);
    },
    pressKeys: async (windowId, keys) => {
      await x("xdotool", "windowactivate", "--sync", windowId);
      await x("xdotool", "key", "--clearmodifiers", keys);
    },
    typeText: async (windowId, text) => {
      await x("xdotool", "windowactivate", "--sync", windowId);
      await x("xdotool", "type", "--delay", "20", text);
    },
    chooseLocation: async (windowId, path) => {
      // xclip holds the clipboard for as long as it runs.
      const clipboard = spawn("xclip", ["-i", "-selection", "clipboard"], {
        env,
        stdio: ["pipe", "ignore", "ignore"],
      });
      killOnExit(clipboard);
      clipboard.stdin.end(path);
      try {
        await x("xdotool", "windowactivate", "--sync", windowId);
        await x("xdotool", "key", "--clearmodifiers", "ctrl+l", "ctrl+a", "ctrl+v", "Return");
        await waitFor("the file dialog to close", () =>
          x("xdotool", "getwindowname", windowId).then(
            () => undefined,
            () => true,
          ),
        );
      } finally {
        await stopProcess(clipboard);
      }
    },
    click: async (windowId, left, top, button = 1) => {
      await x("xdotool", "mousemove", "--sync", "--window", windowId, String(left), String(top));
      await x("xdotool", "click", String(button));
    },
    drag: async (from, to) => {
      const pause = () => new Promise((resolve) => setTimeout(resolve, 100));
      await x("xdotool", "mousemove", "--sync", String(from.x), String(from.y));
      await x("xdotool", "mousedown", "1");
      const steps = 20;
      for (let step = 1; step <= steps; step++) {
        const left = Math.round(from.x + ((to.x - from.x) * step) / steps);
        const top = Math.round(from.y + ((to.y - from.y) * step) / steps);
        await x("xdotool", "mousemove", String(left), String(top));
        await pause();
      }
      // The target answers the last move before the button comes up.
      await pause();
      await x("xdotool", "mouseup", "1");
    },
    readClipboard: (target, selection = "clipboard") =>
      x("xclip", "-o", "-selection", selection, "-t", target).catch(() => null),
    screenshot: async () => {
      const rgb = await x("import", "-window", "root", "-depth", "8", "rgb:-");
      return { ...screen, rgb };
    },
    savePng: async (path) => {
      await x("import", "-window", "root", path);
    },
    stop: async () => {
      await stopProcess(windowManager);
      await stopProcess(xvfb);
      await rm(wmHome, { recursive: true, force: true });
    },
  };
}
