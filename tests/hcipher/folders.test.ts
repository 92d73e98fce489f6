// Whole folders: one container of a pax archive, restored as the folder under a free name, and a
// hostile archive that restores nothing anywhere.
import { spawn, spawnSync } from "node:child_process";
import { once } from "node:events";
import {
  chmodSync,
  existsSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  rmSync,
  statSync,
  symlinkSync,
  watch,
  writeFileSync,
} from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { failureMessage } from "../../ui/engine/engineError";
import { nodeOpenContainer, nodeWriteContainer } from "../vectors/nodeCipher";
import { tarArchive, type TarEntry } from "../vectors/tarArchive";
import { albumListing, differences, folderMetadata, makeAlbum } from "./albums";
import {
  hcipher,
  hcipherBinary,
  listing,
  newFolder,
  passwordFile,
  startHcipher,
  unprivileged,
} from "./hcipher";

const password = "whole folders";
const modeOf = (path: string) => statSync(path).mode & 0o7777;

describe("a folder", () => {
  it("seals into one container that Node opens and tar lists, and restores as it was", () => {
    const folder = newFolder();
    const album = makeAlbum(folder);
    const sealed = hcipher(["encrypt", ...passwordFile(folder, password), "Album ñ/"], {
      cwd: folder,
    });
    expect(sealed.status).toBe(0);
    expect(sealed.stderr.split("\n").filter(Boolean)).toEqual([
      "Left out Album ñ/link: only files and folders are sealed.",
      "Left out Album ñ/pipe: only files and folders are sealed.",
      "Wrote ./Album ñ.hcipher",
    ]);

    const opened = nodeOpenContainer(readFileSync(join(folder, "Album ñ.hcipher")), password);
    expect(opened.metadataJson).toBe(folderMetadata("Album ñ"));
    const listed = spawnSync("tar", ["tf", "-"], { input: opened.content, encoding: "utf8" });
    expect([listed.status, listed.stderr]).toEqual([0, ""]);
    expect(listed.stdout.split("\n").filter(Boolean)).toEqual(albumListing());

    mkdirSync(join(folder, "out"));
    const restored = hcipher(
      ["decrypt", "-q", "-o", "out", ...passwordFile(folder, password), "Album ñ.hcipher"],
      { cwd: folder },
    );
    expect([restored.status, restored.stderr]).toEqual([0, ""]);
    expect(listing(join(folder, "out"))).toEqual(["Album ñ"]);
    expect(differences(album, join(folder, "out", "Album ñ"))).toEqual([
      `Only in ${album}: link`,
      `Only in ${album}: pipe`,
    ]);
    expect(modeOf(join(folder, "out", "Album ñ", "bin", "tides.sh"))).toBe(0o755);

    // Standard output takes the archive itself, for tar to unpack.
    mkdirSync(join(folder, "piped"));
    const piped = spawnSync(
      "bash",
      [
        "-c",
        'set -o pipefail; "$0" decrypt -o - $1 "Album ñ.hcipher" | tar xf - -C piped',
        hcipherBinary,
        passwordFile(folder, password).join(" "),
      ],
      { cwd: folder, encoding: "utf8" },
    );
    expect([piped.status, piped.stderr]).toEqual([0, ""]);
    expect(differences(join(folder, "out", "Album ñ"), join(folder, "piped", "Album ñ"))).toEqual(
      [],
    );
  });

  it("restores the reference's container under a free name, and a .tar sealed as a file stays one", () => {
    const folder = newFolder();
    const archive = tarArchive([
      { path: "Album/", type: "folder", mode: 0o750 },
      { path: "Album/run", content: Buffer.from("#!/bin/sh\n"), mode: 0o6755 },
      { path: "Album/shared/", type: "folder", mode: 0o1777 },
    ]);
    writeFileSync(
      join(folder, "Album.hcipher"),
      nodeWriteContainer(archive, folderMetadata("Album"), password),
    );
    writeFileSync(join(folder, "backup.tar"), archive);
    mkdirSync(join(folder, "Album"));
    const sealedTar = hcipher(["encrypt", "-q", ...passwordFile(folder, password), "backup.tar"], {
      cwd: folder,
    });
    expect(sealedTar.status).toBe(0);
    expect(
      JSON.parse(
        nodeOpenContainer(readFileSync(join(folder, "backup.tar.hcipher")), password).metadataJson,
      ),
    ).toEqual({ name: "backup.tar", type: "application/x-tar" });

    mkdirSync(join(folder, "out"));
    const run = hcipher(
      [
        "decrypt",
        "-q",
        "-o",
        "out",
        ...passwordFile(folder, password),
        "Album.hcipher",
        "backup.tar.hcipher",
      ],
      { cwd: folder },
    );
    expect([run.status, run.stderr]).toEqual([0, ""]);
    expect(listing(join(folder, "out"))).toEqual(["Album", "backup.tar"]);
    expect(readFileSync(join(folder, "out", "backup.tar")).equals(archive)).toBe(true);
    // Set-user-ID, set-group-ID and sticky bits are never restored.
    expect(modeOf(join(folder, "out", "Album", "run"))).toBe(0o755 & ~process.umask());
    expect(modeOf(join(folder, "out", "Album", "shared"))).toBe(0o777 & ~process.umask());
    expect(modeOf(join(folder, "out", "Album"))).toBe(0o750 & ~process.umask());

    const again = hcipher(["decrypt", "-q", ...passwordFile(folder, password), "Album.hcipher"], {
      cwd: folder,
    });
    expect(again.status).toBe(0);
    expect(listing(folder)).toContain("Album (1)");
  });

  it("fails alone among several inputs, leaving nothing, while the others are done", () => {
    const folder = newFolder();
    makeAlbum(folder, "One");
    makeAlbum(folder, "Two");
    writeFileSync(join(folder, "loose.txt"), "loose");
    const sealed = hcipher(
      ["encrypt", "-q", "-j", "2", ...passwordFile(folder, password), "One", "Two", "loose.txt"],
      { cwd: folder },
    );
    expect(sealed.status).toBe(0);
    writeFileSync(
      join(folder, "wrong.hcipher"),
      nodeWriteContainer(
        tarArchive([{ path: "W/", type: "folder" }]),
        folderMetadata("W"),
        "another",
      ),
    );
    mkdirSync(join(folder, "out"));
    const run = hcipher(
      [
        "decrypt",
        "-q",
        "-j",
        "2",
        "-o",
        "out",
        ...passwordFile(folder, password),
        "One.hcipher",
        "wrong.hcipher",
        "Two.hcipher",
        "loose.txt.hcipher",
      ],
      { cwd: folder },
    );
    expect(run.status).toBe(1);
    expect(run.stderr.split("\n").filter(Boolean).sort()).toEqual([
      "3 of 4 files decrypted; 1 failed.",
      "wrong.hcipher: Incorrect password or corrupted file. Failed to decrypt the file.",
    ]);
    expect(listing(join(folder, "out"))).toEqual(["One", "Two", "loose.txt"]);
  });

  it("killed while it restores, leaves nothing under a real name, and the next run sweeps it", async () => {
    const folder = newFolder();
    const big = Buffer.alloc(8 << 20, 1);
    const container = nodeWriteContainer(
      tarArchive([
        { path: "Big/", type: "folder" },
        { path: "Big/first.bin", content: big },
        { path: "Big/second.bin", content: big },
      ]),
      folderMetadata("Big"),
      password,
    );
    const out = join(folder, "out");
    mkdirSync(out);
    const child = startHcipher(
      ["decrypt", "-o", "out", ...passwordFile(folder, password), "-"],
      folder,
    );
    // The first file is whole in the private folder once the second has begun.
    const begun = new Promise<void>((resolve) => {
      const check = () => {
        const pending = readdirSync(out).find((name) => name.startsWith(".harbor-cipher-"));
        if (!pending || !existsSync(join(out, pending, "download", "second.bin"))) return;
        watcher.close();
        resolve();
      };
      const watcher = watch(out, { recursive: true }, check);
      check();
    });
    // Killed on purpose, so its input may close in the middle of a write.
    child.stdin.on("error", () => {});
    child.stdin.write(container.subarray(0, container.length - (4 << 20)));
    await begun;
    child.kill("SIGKILL");
    await once(child, "exit");
    expect(readdirSync(out).every((name) => name.startsWith(".harbor-cipher-"))).toBe(true);

    writeFileSync(
      join(folder, "small.hcipher"),
      nodeWriteContainer(Buffer.from("x"), '{"name":"small.txt"}', password),
    );
    const next = hcipher(
      ["decrypt", "-q", "-o", "out", ...passwordFile(folder, password), "small.hcipher"],
      {
        cwd: folder,
      },
    );
    expect(next.status).toBe(0);
    expect(readdirSync(out)).toEqual(["small.txt"]);
  });
});

describe("a folder restore that fails at the tag", () => {
  it("leaves nothing, whatever modes its folders ask for, and the next run clears older leftovers", () => {
    const folder = newFolder();
    const out = join(folder, "out");
    mkdirSync(out);
    const archive = tarArchive([
      top,
      { path: "Album/locked/", type: "folder", mode: 0 },
      file("Album/locked/bomb", { content: Buffer.alloc(1 << 20, 7) }),
    ]);
    const sealed = nodeWriteContainer(archive, folderMetadata("Album"), password);
    sealed[sealed.length - 1]! ^= 1;
    writeFileSync(join(folder, "Album.hcipher"), sealed);
    // What an older version left after such a failure: a pending restore its owner cannot enter.
    const leftover = join(out, ".harbor-cipher-1234.part");
    mkdirSync(join(leftover, "download", "locked"), { recursive: true });
    writeFileSync(join(leftover, "download", "locked", "bomb"), "left");
    const options = passwordFile(folder, password);
    for (const path of [folder, out, ...options.slice(1)]) chmodSync(path, 0o755);
    if (process.getuid?.() === 0) {
      spawnSync("chown", ["-R", "65534:65534", out]);
    }
    chmodSync(join(leftover, "download", "locked"), 0);

    const [command, ...args] = unprivileged([
      hcipherBinary,
      ...["decrypt", "-q", "-o", "out", ...options, "Album.hcipher"],
    ]);
    const run = spawnSync(command!, args, { cwd: folder, encoding: "utf8" });
    expect([run.status, run.stderr]).toEqual([1, `${failureMessage("containerOpenFailed")}\n`]);
    expect(readdirSync(out)).toEqual([]);
  });
});

// Another user who owns a folder the victim seals swaps one of its subfolders, again and again,
// with a link to the victim's private folder (a rename exchange), while the folder is listed and
// read; files that cannot be read (named pipes) make the listing of the folder above it slow. A
// round takes a byte from outside only now and then when links are followed; forty of them
// rarely all miss.
const swapper = `
import ctypes, sys
libc = ctypes.CDLL(None, use_errno=True)
first, second = sys.argv[1].encode(), sys.argv[2].encode()
for _ in range(int(sys.argv[3])):
    libc.renameat2(-100, first, -100, second, 2)
`;

describe("a folder whose subfolder is swapped for a link while it is sealed", () => {
  it.each(["top/a", "top/a/b"])("never takes a byte from outside: %s", async (swapped) => {
    const folder = newFolder();
    const secret = "the victim's own secret";
    mkdirSync(join(folder, "private", "b"), { recursive: true });
    for (const path of ["private/secret.txt", "private/b/secret.txt"]) {
      writeFileSync(join(folder, path), secret);
    }
    mkdirSync(join(folder, "top", "a", "b"), { recursive: true });
    writeFileSync(join(folder, "top/a/b/secret.txt"), "decoy");
    const pipes = Array.from({ length: 2000 }, (_, i) => join(folder, "top/a", `pipe${i}`));
    expect(spawnSync("mkfifo", pipes).status).toBe(0);
    symlinkSync(join(folder, "private", swapped.endsWith("b") ? "b" : ""), join(folder, "door"));

    const swapping = spawn("python3", [
      "-c",
      swapper,
      join(folder, swapped),
      join(folder, "door"),
      "3000000",
    ]);
    try {
      for (let round = 0; round < 40; round++) {
        const sealed = hcipher(["encrypt", "-q", ...passwordFile(folder, password), "top"], {
          cwd: folder,
        });
        if (sealed.status !== 0) {
          expect(sealed.stderr).toMatch(/^top\/a.* (changed while it was read|cannot be read)/m);
          continue;
        }
        const opened = nodeOpenContainer(readFileSync(join(folder, "top.hcipher")), password);
        expect(opened.content.includes(secret)).toBe(false);
        rmSync(join(folder, "top.hcipher"));
      }
    } finally {
      swapping.kill();
      await once(swapping, "exit");
    }
  });
});

/** Archives that try to reach outside the folder they restore as, or to make something other
 * than plain files and folders: each fails whole, with the message given, made with the path
 * of a folder outside. */
const refused = (what: string) =>
  new RegExp(
    `^The folder's archive holds ${what}.*, which a restored folder may not hold, so nothing was restored\\.$`,
  );
const damaged = /^The folder's archive is damaged, so nothing was restored: .+\.$/;
const top: TarEntry = { path: "Album/", type: "folder" };
const file = (path: string | Uint8Array, more: Partial<TarEntry> = {}): TarEntry => ({
  path,
  content: Buffer.from("planted"),
  ...more,
});
const hostileCases: [string, (outside: string) => Buffer, RegExp][] = [
  [
    "a .. entry",
    () => tarArchive([top, file("Album/../escaped.txt")]),
    refused("a path out of the folder"),
  ],
  [
    "an absolute path",
    (outside) => tarArchive([top, file(join(outside, "absolute.txt"))]),
    refused("an absolute path"),
  ],
  [
    "a symbolic link, then a file through it",
    (outside) =>
      tarArchive([
        top,
        { path: "Album/door", type: "symlink", linkTarget: outside },
        file("Album/door/through.txt"),
      ]),
    refused("a symbolic link"),
  ],
  [
    "a hard link to a file outside",
    (outside) =>
      tarArchive([
        top,
        { path: "Album/victim", type: "hardlink", linkTarget: join(outside, "victim.txt") },
      ]),
    refused("a hard link"),
  ],
  [
    "a character device",
    () => tarArchive([top, { path: "Album/tty", type: "char" }]),
    refused("a special file"),
  ],
  [
    "a block device",
    () => tarArchive([top, { path: "Album/disk", type: "block" }]),
    refused("a special file"),
  ],
  [
    "a named pipe",
    () => tarArchive([top, { path: "Album/pipe", type: "fifo" }]),
    refused("a special file"),
  ],
  [
    "a control character",
    () => tarArchive([top, file("Album/red\u001b[31m.txt")]),
    refused("a name with control"),
  ],
  [
    "a direction override",
    () => tarArchive([top, file("Album/fdp\u202e.sh")]),
    refused("a name with control"),
  ],
  [
    "an invisible first character",
    () => tarArchive([top, file("Album/\u200b.bashrc")]),
    refused("a name with control"),
  ],
  [
    "an invisible separator before a dot",
    () => tarArchive([top, file("Album/\u2063.bashrc")]),
    refused("a name with control"),
  ],
  [
    "ill-formed UTF-8",
    () => tarArchive([top, file(Buffer.from("Album/x\xff", "latin1"))]),
    refused("a name with control"),
  ],
  [
    "a file given twice",
    () => tarArchive([top, file("Album/a.txt"), file("Album/a.txt")]),
    refused("the same name twice"),
  ],
  [
    "a folder given twice",
    () =>
      tarArchive([top, { path: "Album/d/", type: "folder" }, { path: "Album/d/", type: "folder" }]),
    refused("the same folder twice"),
  ],
  [
    "a file, then a folder of its name",
    () => tarArchive([top, file("Album/x"), { path: "Album/x/", type: "folder" }]),
    refused("a folder where a file is"),
  ],
  [
    "a folder, then a file of its name",
    () => tarArchive([top, { path: "Album/x/", type: "folder" }, file("Album/x")]),
    refused("the same name twice"),
  ],
  [
    "a file under a file",
    () => tarArchive([top, file("Album/x"), file("Album/x/y")]),
    refused("a file where a folder is"),
  ],
  [
    "a name part too long",
    () => tarArchive([top, file(`Album/${"n".repeat(256)}`)]),
    refused("too long a name"),
  ],
  [
    "a path too long",
    () => tarArchive([top, file(`Album/${"deep/".repeat(900)}x`)]),
    refused("too long a path"),
  ],
  [
    "a second top folder",
    () => tarArchive([top, file("Other/x.txt")]),
    refused("a second top folder"),
  ],
  [
    "a file in place of the folder",
    () => tarArchive([file("Album")]),
    refused("a file in place of the folder"),
  ],
  [
    "a declared size larger than the data",
    () => tarArchive([top, file("Album/short.bin", { declaredSize: 1 << 20 })], false),
    damaged,
  ],
  ...(["gnu", "pax"] as const).map((form): [string, () => Buffer, RegExp] => [
    `a sparse file of 64 GiB in GNU tar's ${form} form`,
    () => tarArchive([top, file("Album/holes.bin", { sparse: { form, size: 64 * 2 ** 30 } })]),
    refused("a sparse file"),
  ]),
  [
    "a sparse file whose map lies past its size, which libarchive does not count as sparse",
    () =>
      tarArchive([
        top,
        file("Album/holes.bin", { sparse: { form: "gnu", size: 4096, at: 1 << 21 } }),
      ]),
    refused("a sparse file"),
  ],
  ["no archive at all", () => Buffer.alloc(4096, 0x41), damaged],
];

describe("a hostile archive", () => {
  it.each(hostileCases.map(([name, make, message]) => ({ name, make, message })))(
    "restores nothing, inside or outside: $name",
    ({ make, message }) => {
      const folder = newFolder();
      const outside = join(folder, "outside");
      mkdirSync(outside);
      writeFileSync(join(outside, "victim.txt"), "untouched");
      writeFileSync(
        join(folder, "Album.hcipher"),
        nodeWriteContainer(make(outside), folderMetadata("Album"), password),
      );
      const out = join(folder, "out");
      mkdirSync(out);
      const run = hcipher(
        ["decrypt", "-q", "-o", "out", ...passwordFile(folder, password), "Album.hcipher"],
        { cwd: folder },
      );
      expect(run.status).toBe(1);
      expect(run.stderr.trimEnd()).toMatch(message);
      expect(readdirSync(out)).toEqual([]);
      expect(readdirSync(outside)).toEqual(["victim.txt"]);
      expect(readFileSync(join(outside, "victim.txt"), "utf8")).toBe("untouched");
      expect(listing(folder)).toEqual(["Album.hcipher", "out", "outside"]);
    },
  );
});
