// Folders as a user's folders are, for the tests that seal and restore them, in hcipher and in
// the window alike.
import { spawnSync } from "node:child_process";
import { mkdirSync, symlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";

/** The metadata a folder's container stores, as the reference writes it. */
export const folderMetadata = (name: string) =>
  JSON.stringify({ name: `${name}.tar`, type: "application/x-tar", archive: "tar" });

/** A folder with what a user's folder holds: an executable, an empty folder, non-ASCII names,
 * and a link and a pipe, which are left out. */
export function makeAlbum(folder: string, name = "Album ñ"): string {
  const album = join(folder, name);
  mkdirSync(join(album, "bin"), { recursive: true });
  mkdirSync(join(album, "empty", "deeper"), { recursive: true });
  mkdirSync(join(album, "ñandú ☂"));
  writeFileSync(join(album, "notes.txt"), "Tide tables\n");
  writeFileSync(join(album, "bin", "tides.sh"), "#!/bin/sh\necho high\n", { mode: 0o755 });
  writeFileSync(join(album, "ñandú ☂", "Ω.dat"), Buffer.alloc(300_000, 7));
  symlinkSync("notes.txt", join(album, "link"));
  spawnSync("mkfifo", [join(album, "pipe")]);
  return album;
}

/** What `tar tf` lists of a sealed album: what makeAlbum makes less the link and the pipe. */
export const albumListing = (name = "Album ñ") =>
  [
    "/",
    "/bin/",
    "/bin/tides.sh",
    "/empty/",
    "/empty/deeper/",
    "/notes.txt",
    "/ñandú ☂/",
    "/ñandú ☂/Ω.dat",
  ].map((entry) => `${name}${entry}`);

/** What `diff -r` says of two trees. */
export function differences(a: string, b: string): string[] {
  const run = spawnSync("diff", ["-r", a, b], { encoding: "utf8" });
  return run.stdout.split("\n").filter(Boolean);
}
