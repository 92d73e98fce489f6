import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, readlinkSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { afterEach } from "vitest";

export const hcipherBinary = resolve(import.meta.dirname, "../../build/native/hcipher");

export interface Run {
  status: number | null;
  signal: NodeJS.Signals | null;
  stdout: Buffer;
  stderr: string;
}

/** Runs hcipher to completion in `cwd` with `input` on standard input. */
export function hcipher(args: string[], options: { cwd: string; input?: string | Buffer }): Run {
  const result = spawnSync(hcipherBinary, args, {
    cwd: options.cwd,
    input: options.input ?? "",
    maxBuffer: 1 << 30,
  });
  if (result.error) throw result.error;
  return {
    status: result.status,
    signal: result.signal,
    stdout: result.stdout,
    stderr: result.stderr.toString("utf8"),
  };
}

/**
 * `command` as an unprivileged user would run it: root may write anywhere and enter any folder,
 * so a test run as root drops to the user nobody.
 */
export function unprivileged(command: string[]): string[] {
  return process.getuid?.() === 0
    ? ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", ...command]
    : command;
}

/** Starts hcipher without waiting for it. */
export function startHcipher(args: string[], cwd: string) {
  return spawn(hcipherBinary, args, { cwd, stdio: ["pipe", "pipe", "pipe"] });
}

const folders: string[] = [];
afterEach(() => {
  for (const folder of folders.splice(0)) rmSync(folder, { recursive: true, force: true });
});

/** A new empty folder, removed after the test. */
export function newFolder(): string {
  const folder = mkdtempSync(join(tmpdir(), "hcipher-test-"));
  folders.push(folder);
  return folder;
}

/** Writes the password into a file of its own in `folder` (first line, with a line feed) and
 * returns the options that name it. */
export function passwordFile(folder: string, password: string): string[] {
  const file = join(folder, ".password");
  writeFileSync(file, password + "\n");
  return ["--passphrase-file", file];
}

/** Everything in `folder` but the password file, hidden files included. */
export function listing(folder: string): string[] {
  return readdirSync(folder)
    .filter((name) => name !== ".password")
    .sort();
}

export interface OpenFile {
  /** Where /proc shows it: "folder/#inode (deleted)" for a file that has no name. */
  target: string;
  mode: number;
  size: number;
}

/** The regular files that process `pid` holds open in `folder`, with or without a name there. */
export function openFilesIn(pid: number, folder: string): OpenFile[] {
  const files: OpenFile[] = [];
  for (const fd of readdirSync(`/proc/${pid}/fd`)) {
    try {
      const target = readlinkSync(`/proc/${pid}/fd/${fd}`);
      const status = statSync(`/proc/${pid}/fd/${fd}`);
      if (dirname(target) === folder && status.isFile()) {
        files.push({ target, mode: status.mode & 0o7777, size: status.size });
      }
    } catch {
      // Closed meanwhile.
    }
  }
  return files;
}
