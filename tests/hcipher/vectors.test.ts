// Every shared vector, made by Node's own crypto module, through the program as users run it.
import { spawnSync } from "node:child_process";
import { mkdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { describe, expect, it } from "vitest";
import type { VectorIndex } from "../vectors/buildVectors";
import { hcipher, listing, newFolder, passwordFile } from "./hcipher";

const directory = resolve(import.meta.dirname, "../vectors");
const index = JSON.parse(readFileSync(join(directory, "index.json"), "utf8")) as VectorIndex;

describe("shared text-block vectors through hcipher decrypt-text", () => {
  it.each(index.textBlocks)("$file with $password", ({ file, password, text, error }) => {
    const folder = newFolder();
    const run = hcipher(
      ["decrypt-text", ...passwordFile(folder, password), join(directory, file)],
      {
        cwd: folder,
      },
    );
    if (error === undefined) {
      expect(run.stderr).toBe("");
      expect(run.status).toBe(0);
      expect(run.stdout.toString("utf8")).toBe(text);
    } else {
      expect(run.stderr).toBe(error + "\n");
      expect(run.status).toBe(1);
      expect(run.stdout.length).toBe(0);
    }
  });
});

describe("shared container vectors through hcipher decrypt", () => {
  it.each(index.containers)("$file with $password", (vector) => {
    const folder = newFolder();
    const run = hcipher(
      ["decrypt", "-q", ...passwordFile(folder, vector.password), join(directory, vector.file)],
      { cwd: folder },
    );
    const error = vector.error ?? vector.folderError;
    if (error !== undefined) {
      expect(run.stderr).toBe(error + "\n");
      expect(run.status).toBe(1);
      expect(listing(folder)).toEqual([]);
      return;
    }
    expect(run.stderr).toBe("");
    expect(run.status).toBe(0);
    if (vector.restoredFolder) {
      // The folder is what tar makes of the archive.
      expect(listing(folder)).toEqual([vector.restoredFolder]);
      const unpacked = join(newFolder(), vector.restoredFolder);
      mkdirSync(unpacked);
      const tar = spawnSync("tar", ["xf", "-", "-C", unpacked, "--strip-components=1"], {
        input: Buffer.from(vector.contentHex!, "hex"),
      });
      expect(tar.status).toBe(0);
      expect(spawnSync("diff", ["-r", unpacked, join(folder, vector.restoredFolder)]).status).toBe(
        0,
      );
      return;
    }
    // Without a stored name the tool has no other to offer.
    const name = vector.savedName ?? "download";
    expect(listing(folder)).toEqual([name]);
    expect(readFileSync(join(folder, name)).toString("hex")).toBe(vector.contentHex);
  });
});
