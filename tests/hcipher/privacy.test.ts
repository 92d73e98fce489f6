// What another user of the machine can see or reach while hcipher works: pending files only the
// owner can read, no name at all for what goes to standard output, bounded password reads, and
// names that cannot drive the terminal they are printed on.
import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { randomBytes } from "node:crypto";
import {
  closeSync,
  createWriteStream,
  fstatSync,
  mkdirSync,
  openSync,
  readdirSync,
  readFileSync,
  rmSync,
  statSync,
  watch,
  writeFileSync,
} from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { mountExfat } from "../exfatStick";
import { nodeOpenContainer, nodeWriteContainer } from "../vectors/nodeCipher";
import { hcipher, hcipherBinary, listing, newFolder, openFilesIn, passwordFile } from "./hcipher";

const password = "correct horse battery staple";
const content = randomBytes((3 << 20) + 5);
const container = nodeWriteContainer(
  content,
  JSON.stringify({ name: "restored.bin", type: "application/octet-stream" }),
  password,
);

/** Runs hcipher under umask 022, as most users have it, reading from a named pipe `input` that
 * is fed in two parts, so that what hcipher holds can be looked at in between. */
function startOnPipe(args: string[], folder: string, input: string, env = process.env) {
  expect(spawnSync("mkfifo", [join(folder, input)]).status).toBe(0);
  const child = spawn("sh", ["-c", 'umask 022 && exec "$@"', "sh", hcipherBinary, ...args], {
    cwd: folder,
    env,
  });
  const stdout: Buffer[] = [];
  child.stdout.on("data", (chunk: Buffer) => stdout.push(chunk));
  let stderr = "";
  child.stderr.on("data", (chunk: Buffer) => (stderr += chunk.toString()));
  const exited = new Promise<number | null>((done) => child.on("exit", (status) => done(status)));
  // Opened off the main thread: the pipe opens only once hcipher opens its end.
  const pipe = createWriteStream(join(folder, input));
  return {
    child,
    stdout,
    stderr: () => stderr,
    exited,
    /** Feeds the first 2 MiB and waits until hcipher holds a file with content in `where`. */
    async feedPart(bytes: Buffer, where: string) {
      pipe.write(bytes.subarray(0, 2 << 20));
      await expect
        .poll(() => openFilesIn(child.pid!, where).some((file) => file.size > 0), {
          timeout: 20_000,
        })
        .toBe(true);
    },
    feedRest(bytes: Buffer) {
      pipe.end(bytes.subarray(2 << 20));
    },
  };
}

/** What a process holds in a folder where its content waits without a name, only its own. */
/**
 * An exFAT stick mounted at `folder`/stick, as one often is, where every file is everyone's; the
 * test is skipped where none can be mounted.
 */
function stickIn(folder: string, skip: (skipped: boolean, why?: string) => void) {
  const stick = join(folder, "stick");
  mkdirSync(stick);
  const mounted = mountExfat(join(folder, "exfat.img"), stick);
  skip(mounted.skipped !== undefined, mounted.skipped);
  return { stick, mounted };
}

const oneNamelessPrivateFile = () => [
  expect.objectContaining({ target: expect.stringMatching(/\/#\d+ \(deleted\)$/), mode: 0o600 }),
];

describe("pending files", () => {
  // The command, what it reads from a pipe of that name, and the name it publishes.
  const commands: [string, string[], string, Buffer, string][] = [
    ["decrypt", ["decrypt", "in.hcipher"], "in.hcipher", container, "restored.bin"],
    ["encrypt", ["encrypt", "plain.bin"], "plain.bin", content, "plain.bin.hcipher"],
  ];

  it.each(commands)("%s writes what only the owner can read until complete", async (...test) => {
    const [, args, input, bytes, published] = test;
    const folder = newFolder();
    const run = startOnPipe([...args, ...passwordFile(folder, password)], folder, input);
    await run.feedPart(bytes, folder);
    const pending = openFilesIn(run.child.pid!, folder);
    expect(pending.map((file) => file.mode)).toEqual([0o600]);
    expect(listing(folder)).toEqual([input]);
    run.feedRest(bytes);
    expect(await run.exited).toBe(0);
    expect(listing(folder)).toEqual([input, published].sort());
    // Published, it is the user's file, with the mode their new files get.
    expect(statSync(join(folder, published)).mode & 0o7777).toBe(0o644);
  });

  // exFAT mounted as a USB stick often is, where every file is everyone's: nothing made there is
  // private, so the content waits in a private staging folder in the runtime folder.
  it.for(commands)(
    "%s onto a file system that keeps no modes stages the content privately and says so",
    async ([, args, input, bytes, published], { skip }) => {
      const folder = newFolder();
      const { stick, mounted } = stickIn(folder, skip);
      try {
        const runtime = newFolder();
        const staging = join(runtime, "harbor-cipher");
        const run = startOnPipe(
          [...args, "-o", stick, ...passwordFile(folder, password)],
          folder,
          input,
          { ...process.env, XDG_RUNTIME_DIR: runtime },
        );
        await run.feedPart(bytes, staging);
        expect(openFilesIn(run.child.pid!, staging)).toEqual(oneNamelessPrivateFile());
        expect(statSync(staging).mode & 0o777).toBe(0o700);
        // On the stick, nothing holds any content before it is complete.
        expect(readdirSync(stick).map((name) => statSync(join(stick, name)).size)).toEqual([0]);
        run.feedRest(bytes);
        expect(await run.exited).toBe(0);
        expect(run.stderr()).toContain(
          `${stick} cannot keep files private: the result waits in a private folder until it is complete, and the saved file will be readable by other users there.\n`,
        );
        expect(readdirSync(stick)).toEqual([published]);
        const saved = readFileSync(join(stick, published));
        const restored = published.endsWith(".hcipher")
          ? nodeOpenContainer(saved, password).content
          : saved;
        expect(restored.equals(content)).toBe(true);
        expect(readdirSync(staging)).toEqual([]);
      } finally {
        mounted.unmount();
      }
    },
  );

  // A run killed while it copied a result onto the stick left part of it there, readable by all,
  // and another user holds it open: the next run empties it as it removes it, so no hidden name
  // of the file system's (".fuse_hidden…") keeps what it held.
  it("left by a killed run on a file system that keeps no modes are emptied as they go", ({
    skip,
  }) => {
    const folder = newFolder();
    const { stick, mounted } = stickIn(folder, skip);
    try {
      const left = join(stick, ".harbor-cipher-4711.part");
      writeFileSync(left, content.subarray(0, 1 << 20));
      const held = openSync(left, "r");
      writeFileSync(join(folder, "in.hcipher"), container);
      const run = hcipher(
        ["decrypt", "-q", "-o", stick, ...passwordFile(folder, password), "in.hcipher"],
        { cwd: folder },
      );
      expect(run.status).toBe(0);
      expect(fstatSync(held).size).toBe(0);
      closeSync(held);
      const names = readdirSync(stick);
      expect(names.filter((name) => !name.startsWith(".fuse_hidden"))).toEqual(["restored.bin"]);
      for (const name of names) {
        if (name !== "restored.bin") expect(statSync(join(stick, name)).size).toBe(0);
      }
    } finally {
      mounted.unmount();
    }
  });

  it("-o - never gives the content a name, not even in the temporary folder", async () => {
    const folder = newFolder();
    const temporary = newFolder();
    const seen: string[] = [];
    // A name made or removed is a "rename"; writes to the nameless file are reported as
    // "change" of "#inode", which is no name anyone can open.
    const watcher = watch(temporary, (event, name) => {
      if (event === "rename") seen.push(`${name}`);
    });
    const run = startOnPipe(
      ["decrypt", "-o", "-", ...passwordFile(folder, password), "in.hcipher"],
      folder,
      "in.hcipher",
      { ...process.env, TMPDIR: temporary },
    );
    await run.feedPart(container, temporary);
    expect(openFilesIn(run.child.pid!, temporary)).toEqual(oneNamelessPrivateFile());
    run.feedRest(container);
    expect(await run.exited).toBe(0);
    expect(Buffer.concat(run.stdout).equals(content)).toBe(true);
    // Events arrive in order: once this one is seen, every earlier one has been.
    writeFileSync(join(temporary, "marker"), "");
    await expect.poll(() => seen.includes("marker")).toBe(true);
    watcher.close();
    expect(seen).toEqual(["marker"]);
    expect(listing(folder)).toEqual(["in.hcipher"]);
  });
});

describe("the process", () => {
  /** Crashes `pid`, a child of `child`, with core dumps allowed, and waits for `child` to end. */
  async function crash(pid: number, child: ChildProcess) {
    const exited = new Promise((done) => child.on("exit", done));
    expect(spawnSync("prlimit", ["--pid", String(pid), "--core=unlimited"]).status).toBe(0);
    process.kill(pid, "SIGABRT");
    await exited;
  }

  it("leaves no core dump, even of a crash while it asks for a password", async ({ skip }) => {
    const folder = newFolder();
    // What any other process crashing there leaves, where the machine writes core dumps at all.
    const other = spawn("sleep", ["600"], { cwd: folder });
    await crash(other.pid!, other);
    skip(!listing(folder).includes("core"), "this machine writes no core dump into the folder");
    rmSync(join(folder, "core"));

    writeFileSync(join(folder, "a.txt"), "text");
    // `script` gives hcipher a terminal of its own, and `exec` makes hcipher its child.
    const child = spawn("script", ["-qec", `exec ${hcipherBinary} encrypt a.txt`, "/dev/null"], {
      cwd: folder,
    });
    let screen = "";
    child.stdout.on("data", (chunk: Buffer) => (screen += chunk.toString()));
    await expect.poll(() => screen, { timeout: 20_000 }).toContain("Password: ");
    const asking = Number(spawnSync("pgrep", ["-P", String(child.pid)]).stdout.toString());
    await crash(asking, child);
    expect(listing(folder)).toEqual(["a.txt"]);
  });
});

describe("password files and descriptors", () => {
  const FILE_TOO_LONG =
    "The password file's first line is longer than 64 KiB; the password is that line alone.\n";
  const FD_TOO_LONG =
    "The password read from --passphrase-fd is longer than 64 KiB; it ends at the first line feed.\n";
  const longLine = "a".repeat(100 << 10);

  it.each([
    ["a file that never ends", ["--passphrase-file", "/dev/zero"], "", FILE_TOO_LONG],
    ["a 100 KiB file without a line end", ["--passphrase-file", "long"], "", FILE_TOO_LONG],
    ["a 100 KiB line on a descriptor", ["--passphrase-fd", "0"], longLine, FD_TOO_LONG],
  ])("%s is refused after 64 KiB", (_, source, input, message) => {
    const folder = newFolder();
    writeFileSync(join(folder, "long"), longLine);
    writeFileSync(join(folder, "text.txt"), "text");
    const run = hcipher(["encrypt-text", "-o", "block.txt", ...source, "text.txt"], {
      cwd: folder,
      input,
    });
    expect(run.stderr).toBe(message);
    expect(run.status).toBe(1);
    expect(listing(folder)).toEqual(["long", "text.txt"]);
  });

  it("a password of 64 KiB is still read whole", () => {
    const folder = newFolder();
    const long = "b".repeat(64 << 10);
    const block = hcipher(["encrypt-text", ...passwordFile(folder, long)], {
      cwd: folder,
      input: "text",
    });
    expect(block.status).toBe(0);
    const wrong = hcipher(["decrypt-text", ...passwordFile(folder, long.slice(1))], {
      cwd: folder,
      input: block.stdout,
    });
    expect(wrong.status).toBe(1);
    const back = hcipher(["decrypt-text", ...passwordFile(folder, long)], {
      cwd: folder,
      input: block.stdout,
    });
    expect(back.stdout.toString()).toBe("text");
  });
});

describe("names printed on the terminal", () => {
  // Every byte that a terminal takes as a control, or that reorders or hides what follows.
  const CONTROLS =
    /[\x00-\x09\x0b-\x1f\x7f-\x9f\u061c\u200b-\u200f\u2028-\u202e\u2060-\u206f\ufeff]/;

  it.each([
    [
      "the written file's path",
      "dir\u009b\u202e",
      ["encrypt-text", "-o", "dir\u009b\u202e/out.txt"],
      "Wrote dir\\u{9b}\\u{202e}/out.txt\n",
    ],
    [
      "a file that cannot be opened",
      "",
      ["decrypt", "in\u001b[2J\u2066\u200f.hcipher"],
      "cannot open in\\x1b[2J\\u{2066}\\u{200f}.hcipher: No such file or directory\n",
    ],
    [
      "a wrong argument repeated in the usage message",
      "",
      ["decrypt-text", "a", "b\u0085\u2068"],
      "The following argument was not expected: b\\u{85}\\u{2068}\n",
    ],
  ])("%s is printed with its controls escaped", (_, made, args, shown) => {
    const folder = newFolder();
    if (made) mkdirSync(join(folder, made));
    const run = hcipher([...args, ...passwordFile(folder, password)], {
      cwd: folder,
      input: "text",
    });
    expect(run.stderr).toContain(shown);
    expect(run.stderr).not.toMatch(CONTROLS);
  });

  it("well-formed printable names are printed as they are", () => {
    const folder = newFolder();
    mkdirSync(join(folder, "Résumés 名前"));
    const run = hcipher(
      ["encrypt-text", "-o", "Résumés 名前/čtení 😀.txt", ...passwordFile(folder, password)],
      { cwd: folder, input: "text" },
    );
    expect(run.stderr).toBe("Wrote Résumés 名前/čtení 😀.txt\n");
    expect(readdirSync(join(folder, "Résumés 名前"))).toEqual(["čtení 😀.txt"]);
  });
});
