// hcipher at either end of a pipe: a container made from standard input under the name given,
// and containers and blocks checked whole without a byte written.
import { randomBytes } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { nodeEncryptTextBlock, nodeOpenContainer, nodeWriteContainer } from "../vectors/nodeCipher";
import { hcipher, listing, newFolder, passwordFile } from "./hcipher";

const password = "piped harbour";

describe("encrypt from standard input", () => {
  it("stores the name given, and Node opens the content", () => {
    const folder = newFolder();
    const content = randomBytes(70_000);
    const run = hcipher(
      ["encrypt", "-", "--name", "backup.tar", ...passwordFile(folder, password)],
      {
        cwd: folder,
        input: content,
      },
    );
    expect(run.status).toBe(0);
    const opened = nodeOpenContainer(readFileSync(join(folder, "backup.tar.hcipher")), password);
    expect(opened.content.equals(content)).toBe(true);
    expect(JSON.parse(opened.metadataJson)).toEqual({
      name: "backup.tar",
      type: "application/x-tar",
    });
  });

  it.each([
    ["no name", ["encrypt", "-"]],
    ["a name that is a path", ["encrypt", "-", "--name", "../up.tar"]],
    ["a name for several files", ["encrypt", "--name", "x", "a", "b"]],
  ])("refuses %s as wrong usage, writing nothing", (_, args) => {
    const folder = newFolder();
    const run = hcipher([...args, ...passwordFile(folder, password)], {
      cwd: folder,
      input: "data",
    });
    expect(run.status).toBe(2);
    expect(listing(folder)).toEqual([]);
  });
});

describe("verify", () => {
  const content = Buffer.from("the ledger, as sealed");
  const metadata = JSON.stringify({ name: "ledger.csv", type: "text/csv" });

  it("passes a good container, by name or on standard input, and writes nothing", () => {
    const folder = newFolder();
    writeFileSync(
      join(folder, "ledger.csv.hcipher"),
      nodeWriteContainer(content, metadata, password),
    );
    const byName = hcipher(["verify", ...passwordFile(folder, password), "ledger.csv.hcipher"], {
      cwd: folder,
    });
    expect([byName.status, byName.stderr]).toEqual([0, "Verified ledger.csv.hcipher\n"]);
    const piped = hcipher(["verify", "-q", ...passwordFile(folder, password), "-"], {
      cwd: folder,
      input: readFileSync(join(folder, "ledger.csv.hcipher")),
    });
    expect([piped.status, piped.stderr, piped.stdout.length]).toEqual([0, "", 0]);
    expect(listing(folder)).toEqual(["ledger.csv.hcipher"]);
  });

  it.each([
    ["a wrong password", "wrong", (sealed: Buffer) => sealed],
    [
      "a changed byte",
      password,
      (sealed: Buffer) => {
        const changed = Buffer.from(sealed);
        changed[changed.length - 20]! ^= 1;
        return changed;
      },
    ],
  ])("fails on %s with the engine's message, writing nothing", (_, given, damage) => {
    const folder = newFolder();
    writeFileSync(
      join(folder, "c.hcipher"),
      damage(nodeWriteContainer(content, metadata, password)),
    );
    const run = hcipher(["verify", ...passwordFile(folder, given), "c.hcipher"], { cwd: folder });
    expect([run.status, run.stderr]).toEqual([
      1,
      "Incorrect password or corrupted file. Failed to decrypt the file.\n",
    ]);
    expect(listing(folder)).toEqual(["c.hcipher"]);
  });

  it("checks a text block, passing the right password and failing a wrong one", () => {
    const folder = newFolder();
    writeFileSync(join(folder, "block.txt"), nodeEncryptTextBlock("meet at dawn", password));
    const right = hcipher(["verify-text", ...passwordFile(folder, password), "block.txt"], {
      cwd: folder,
    });
    expect([right.status, right.stderr, right.stdout.length]).toEqual([
      0,
      "Verified block.txt\n",
      0,
    ]);
    const wrong = hcipher(["verify-text", ...passwordFile(folder, "wrong"), "block.txt"], {
      cwd: folder,
    });
    expect([wrong.status, wrong.stderr]).toEqual([
      1,
      "Incorrect password or corrupt data. Decryption failed.\n",
    ]);
  });
});
