// Several files in one call: one password for all, each sealed or restored on its own, the
// failed ones named and leaving nothing, the others done.
import { randomBytes } from "node:crypto";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { nodeOpenContainer, nodeWriteContainer } from "../vectors/nodeCipher";
import { hcipher, listing, newFolder, passwordFile } from "./hcipher";

const password = "several at once";
const names = ["a.txt", "b photo.png", "ç.bin", "d.tar"];

function writeFiles(folder: string): Map<string, Buffer> {
  const contents = new Map(names.map((name, i) => [name, randomBytes(1000 * i + 17)]));
  for (const [name, content] of contents) writeFileSync(join(folder, name), content);
  return contents;
}

describe("several files", () => {
  it.each(["1", "3"])("seals each beside itself with -j %s, and Node opens every one", (jobs) => {
    const folder = newFolder();
    const contents = writeFiles(folder);
    const run = hcipher(["encrypt", "-j", jobs, ...passwordFile(folder, password), ...names], {
      cwd: folder,
    });
    expect([run.status, run.stderr.split("\n").at(-2)]).toEqual([0, "4 of 4 files encrypted."]);
    for (const [name, content] of contents) {
      const opened = nodeOpenContainer(readFileSync(join(folder, `${name}.hcipher`)), password);
      expect(opened.content.equals(content)).toBe(true);
      expect(JSON.parse(opened.metadataJson).name).toBe(name);
    }
  });

  it("restores the reference's containers into -o, and a failed one leaves nothing", () => {
    const folder = newFolder();
    const contents = writeFiles(folder);
    const given: string[] = [];
    for (const [name, content] of contents) {
      const container = `${name}.hcipher`;
      writeFileSync(
        join(folder, container),
        nodeWriteContainer(content, JSON.stringify({ name, type: "x/y" }), password),
      );
      given.push(container);
    }
    // A wrong password's container, and a file that is none, among good ones.
    writeFileSync(
      join(folder, "other.hcipher"),
      nodeWriteContainer(Buffer.from("x"), JSON.stringify({ name: "other.txt" }), "another"),
    );
    writeFileSync(join(folder, "plain.txt"), "not a container, though long enough to be one");
    mkdirSync(join(folder, "out"));
    const run = hcipher(
      [
        "decrypt",
        "-q",
        "-o",
        "out",
        ...passwordFile(folder, password),
        "other.hcipher",
        ...given,
        "plain.txt",
      ],
      { cwd: folder },
    );
    expect(run.status).toBe(1);
    expect(run.stderr.split("\n").filter(Boolean).sort()).toEqual([
      "4 of 6 files decrypted; 2 failed.",
      "other.hcipher: Incorrect password or corrupted file. Failed to decrypt the file.",
      "plain.txt: Invalid file signature. This file was not encrypted by Harbor Cipher.",
    ]);
    expect(listing(join(folder, "out")).sort()).toEqual([...names].sort());
    for (const [name, content] of contents) {
      expect(readFileSync(join(folder, "out", name)).equals(content)).toBe(true);
    }
  });

  it.each([
    ["standard output", ["-o", "-"]],
    ["a file name", ["-o", "one.hcipher"]],
  ])("refuses %s as the place of several results, writing nothing", (_, output) => {
    const folder = newFolder();
    writeFiles(folder);
    const run = hcipher(["encrypt", ...output, ...passwordFile(folder, password), ...names], {
      cwd: folder,
    });
    expect(run.status).toBe(2);
    expect(run.stdout.length).toBe(0);
    expect(listing(folder).sort()).toEqual([...names].sort());
  });
});
