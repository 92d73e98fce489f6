import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { resolve } from "node:path";
import type { AppHome } from "./appHome";
import { killOnExit } from "./cleanup";
import { run, waitFor } from "./run";

const repositoryRoot = resolve(import.meta.dirname, "../../..");

/** Where `make shell` puts the programs; HC_SHELL_BUILD names another build of them. */
export const shellBuild = process.env.HC_SHELL_BUILD ?? resolve(repositoryRoot, "build/shell");
/** The program as `make shell` builds it. */
export const appBinary = resolve(shellBuild, "harbor-cipher");
/** The same program serving the probe pages of tests/app/probe. */
export const probeBinary = resolve(shellBuild, "harbor-cipher-probe");
/** The test build: the shipped sources with WebDriver automation allowed. */
export const automationBinary = resolve(shellBuild, "harbor-cipher-automation");
/** Another program's window offering files to drag together: `hc-drag-source FILE...`. */
export const dragSourceBinary = resolve(shellBuild, "hc-drag-source");

export interface ExitResult {
  code: number | null;
  signal: NodeJS.Signals | null;
}

export interface RunningApp {
  /** Settles when the program has ended. */
  exited: Promise<ExitResult>;
  /** Everything the program wrote to standard error so far. */
  stderr(): string;
  /** The ids of the program's processes whose name matches `pattern` (as pgrep reads it). */
  processesNamed(pattern: string): Promise<number[]>;
  /** Ends the program, if it is still running, and everything it started. */
  stop(): Promise<ExitResult>;
}

export interface LaunchOptions {
  binary?: string;
  home: AppHome;
  /** Omit to start without any display. */
  display?: string;
  args?: string[];
  /** Set on top of the home's environment. */
  env?: Record<string, string | undefined>;
}

/** Sends `signal` to the process group `pid` leads; false when the group is gone. */
function signalGroup(pid: number, signal: NodeJS.Signals | 0): boolean {
  try {
    process.kill(-pid, signal);
    return true;
  } catch {
    return false;
  }
}

/** Starts the program on its own session bus with the home's environment. */
export function launchApp({
  binary = appBinary,
  home,
  display,
  args = [],
  env: extraEnv = {},
}: LaunchOptions): RunningApp {
  if (!existsSync(binary)) throw new Error(`${binary} is missing; run make shell first`);
  const env = {
    ...home.env,
    ...extraEnv,
    ...(display === undefined ? {} : { DISPLAY: display }),
  };
  const child = spawn("dbus-run-session", ["--", binary, ...args], {
    env,
    cwd: home.home,
    detached: true, // a process group of its own, so stop() reaches the web processes too
    stdio: ["ignore", "ignore", "pipe"],
  });
  killOnExit(child, true);
  let stderr = "";
  child.stderr.on("data", (chunk: Buffer) => (stderr += chunk.toString()));
  const exited = new Promise<ExitResult>((resolveExit) =>
    child.once("exit", (code, signal) => resolveExit({ code, signal })),
  );

  return {
    exited,
    stderr: () => stderr,
    processesNamed: async (pattern) => {
      // pgrep exits with 1 when nothing matches.
      const out = await run("pgrep", ["-g", String(child.pid), pattern], env).catch(() => "");
      return out.toString().split("\n").filter(Boolean).map(Number);
    },
    stop: async () => {
      if (child.pid === undefined) return exited;
      // The whole group: services the session bus started can outlive a normal exit, and the
      // bus runner can end before the program. Waiting for all of them leaves no window of this
      // run for the next one to find.
      signalGroup(child.pid, "SIGKILL");
      const result = await exited;
      await waitFor("the program's processes to end", async () =>
        signalGroup(child.pid!, 0) ? undefined : true,
      );
      return result;
    },
  };
}
