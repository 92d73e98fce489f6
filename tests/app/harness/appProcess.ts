import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { resolve } from "node:path";
import type { AppHome } from "./appHome";
import { killOnExit } from "./cleanup";

const repositoryRoot = resolve(import.meta.dirname, "../../..");

/** The program as `make shell` builds it. */
export const appBinary = resolve(repositoryRoot, "build/shell/harbor-cipher");
/** The same program serving the probe pages of tests/app/probe. */
export const probeBinary = resolve(repositoryRoot, "build/shell/harbor-cipher-probe");

export interface ExitResult {
  code: number | null;
  signal: NodeJS.Signals | null;
}

export interface RunningApp {
  /** Settles when the program has ended. */
  exited: Promise<ExitResult>;
  /** Everything the program wrote to standard error so far. */
  stderr(): string;
  /** Ends the program and everything it started, if it is still running. */
  stop(): Promise<ExitResult>;
}

export interface LaunchOptions {
  binary?: string;
  home: AppHome;
  /** Omit to start without any display. */
  display?: string;
  args?: string[];
}

/** Starts the program on its own session bus with the home's environment. */
export function launchApp({
  binary = appBinary,
  home,
  display,
  args = [],
}: LaunchOptions): RunningApp {
  if (!existsSync(binary)) throw new Error(`${binary} is missing; run make shell first`);
  const env = display === undefined ? home.env : { ...home.env, DISPLAY: display };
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
    stop: async () => {
      if (child.exitCode === null && child.signalCode === null && child.pid !== undefined) {
        try {
          process.kill(-child.pid, "SIGKILL");
        } catch {
          // already gone
        }
      }
      return exited;
    },
  };
}
