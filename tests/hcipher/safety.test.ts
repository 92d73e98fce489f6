// What decryption may leave behind: the restored file under a safe new name, or nothing at all.
import { spawnSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import {
  chmodSync,
  closeSync,
  mkdirSync,
  openSync,
  readFileSync,
  readdirSync,
  rmSync,
  writeFileSync,
  writeSync,
} from "node:fs";
import { join, resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { failureMessage } from "../../ui/engine/engineError";
import { nodeWriteContainer } from "../vectors/nodeCipher";
import {
  hcipher,
  hcipherBinary,
  listing,
  newFolder,
  openFilesIn,
  passwordFile,
  startHcipher,
  unprivileged,
} from "./hcipher";

const password = "correct horse battery staple";
const DECRYPTION_FAILED = `${failureMessage("containerOpenFailed")}\n`;
const content = randomBytes((3 << 20) + 5);

function containerNamed(name: string, bytes: Uint8Array = content): Buffer {
  return nodeWriteContainer(bytes, JSON.stringify({ name, type: "text/plain" }), password);
}

/** The shared table of stored names and the one name each is saved under, in every program. */
const savedNames = (
  JSON.parse(readFileSync(resolve(import.meta.dirname, "../vectors/saved_names.json"), "utf8")) as {
    savedNames: { case: string; stored: string; saved: string }[];
  }
).savedNames;

describe("stored names", () => {
  it.each(savedNames)("$case is saved inside the folder as the table says", ({ stored, saved }) => {
    const base = newFolder();
    const folder = join(base, "work");
    mkdirSync(folder);
    writeFileSync(join(folder, "in.hcipher"), containerNamed(stored, Buffer.from("x")));
    const run = hcipher(["decrypt", "-q", ...passwordFile(folder, password), "in.hcipher"], {
      cwd: folder,
    });
    expect(run.status).toBe(0);
    expect(readdirSync(base)).toEqual(["work"]);
    expect(listing(folder)).toEqual(["in.hcipher", saved].sort());
  });

  it("a taken name is numbered and the file there is left alone", () => {
    const folder = newFolder();
    writeFileSync(join(folder, "report.pdf"), "mine");
    writeFileSync(join(folder, "in.hcipher"), containerNamed("report.pdf"));
    const run = hcipher(["decrypt", ...passwordFile(folder, password), "in.hcipher"], {
      cwd: folder,
    });
    expect(run.stderr).toBe("Wrote ./report (1).pdf\n");
    expect(readFileSync(join(folder, "report.pdf"), "utf8")).toBe("mine");
    expect(readFileSync(join(folder, "report (1).pdf")).equals(content)).toBe(true);
  });

  it("-o names the file, numbered in its folder when taken", () => {
    const folder = newFolder();
    mkdirSync(join(folder, "out"));
    writeFileSync(join(folder, "out", "kept.bin"), "mine");
    writeFileSync(join(folder, "in.hcipher"), containerNamed("stored.txt"));
    for (const out of ["out/kept.bin", "out"]) {
      const run = hcipher(
        ["decrypt", "-q", "-o", out, ...passwordFile(folder, password), "in.hcipher"],
        {
          cwd: folder,
        },
      );
      expect(run.status).toBe(0);
    }
    expect(readdirSync(join(folder, "out")).sort()).toEqual([
      "kept (1).bin",
      "kept.bin",
      "stored.txt",
    ]);
  });
});

describe("failures leave nothing", () => {
  const cases: [string, (container: Buffer) => Buffer, string][] = [
    ["a wrong password", (c) => c, "wrong password"],
    ["a changed byte in the content", (c) => flip(c, 2 << 20), password],
    ["a changed tag", (c) => flip(c, c.length - 1), password],
    ["a cut file", (c) => c.subarray(0, c.length - 100), password],
  ];

  it.each(cases)("%s, to a file or to standard output", (_, damage, given) => {
    for (const out of [[], ["-o", "-"]]) {
      const folder = newFolder();
      writeFileSync(join(folder, "in.hcipher"), damage(containerNamed("restored.bin")));
      const run = hcipher(["decrypt", ...out, ...passwordFile(folder, given), "in.hcipher"], {
        cwd: folder,
      });
      expect(run.stderr).toBe(DECRYPTION_FAILED);
      expect(run.status).toBe(1);
      expect(run.stdout.length).toBe(0);
      expect(listing(folder)).toEqual(["in.hcipher"]);
    }
  });

  /** A folder of one file larger than the writes the fill-up cases allow. */
  const album = (folder: string) => {
    mkdirSync(join(folder, "Album"));
    writeFileSync(join(folder, "Album", "big.bin"), content);
  };
  // What each command is given in its folder, and the one line it says: the place it could not
  // write, never its input.
  const fillingUp: [string, (folder: string) => string[], string][] = [
    [
      "a file restored",
      (folder) => {
        writeFileSync(join(folder, "in.hcipher"), containerNamed("restored.bin"));
        return ["decrypt", "in.hcipher"];
      },
      "cannot write into .: File too large",
    ],
    [
      "a folder sealed",
      (folder) => {
        album(folder);
        return ["encrypt", "Album"];
      },
      "cannot write into .: File too large",
    ],
    [
      "a folder restored",
      (folder) => {
        album(folder);
        const options = passwordFile(folder, password);
        expect(hcipher(["encrypt", "-q", ...options, "Album"], { cwd: folder }).status).toBe(0);
        rmSync(join(folder, "Album"), { recursive: true });
        return ["decrypt", "Album.hcipher"];
      },
      'cannot write "Album/big.bin" in .: File too large',
    ],
  ];

  it.each(fillingUp)("a file system that fills up part-way: %s", (_, prepare, message) => {
    const folder = newFolder();
    const args = prepare(folder);
    const before = listing(folder);
    const options = passwordFile(folder, password);
    const run = spawnSync("prlimit", [`--fsize=${1 << 20}`, hcipherBinary, ...args, ...options], {
      cwd: folder,
    });
    expect(run.status).toBe(1);
    expect(run.stderr.toString()).toBe(`${message}\n`);
    expect(listing(folder)).toEqual(before);
  });

  it("a folder it may not write in", () => {
    const folder = newFolder();
    chmodSync(folder, 0o755);
    mkdirSync(join(folder, "locked"), 0o555);
    writeFileSync(join(folder, "in.hcipher"), containerNamed("restored.bin"), { mode: 0o644 });
    const options = passwordFile(folder, password);
    chmodSync(options[1]!, 0o644);
    const command = [hcipherBinary, "decrypt", "-o", "locked", ...options, "in.hcipher"];
    const asUser = unprivileged(command);
    const run = spawnSync(asUser[0]!, asUser.slice(1), { cwd: folder });
    expect(run.status).toBe(1);
    expect(run.stderr.toString()).toMatch(/^cannot create .*locked.*: Permission denied\n$/);
    expect(readdirSync(join(folder, "locked"))).toEqual([]);
  });

  it("an interrupt (Ctrl+C) while the content streams in", async () => {
    const folder = newFolder();
    const fifo = join(folder, "in.hcipher");
    expect(spawnSync("mkfifo", [fifo]).status).toBe(0);
    const child = startHcipher(
      ["decrypt", ...passwordFile(folder, password), "in.hcipher"],
      folder,
    );
    const exited = new Promise<NodeJS.Signals | null>((done) =>
      child.on("exit", (_, s) => done(s)),
    );
    const writer = openSync(fifo, "w");
    writeSync(writer, containerNamed("restored.bin").subarray(0, 2 << 20));
    // The content has started to arrive in the pending file in its destination folder.
    await expect
      .poll(() => openFilesIn(child.pid!, folder).some((file) => file.size > 0))
      .toBe(true);
    child.kill("SIGINT");
    expect(await exited).toBe("SIGINT");
    closeSync(writer);
    expect(listing(folder)).toEqual(["in.hcipher"]);
  });
});

function flip(bytes: Buffer, offset: number): Buffer {
  const copy = Buffer.from(bytes);
  copy[offset]! ^= 0x01;
  return copy;
}
