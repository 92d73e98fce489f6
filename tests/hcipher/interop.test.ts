// Containers and blocks made by hcipher open with Node's own crypto module and with the page's
// engine, and theirs open with hcipher, byte for byte.
import { randomBytes } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import {
  decryptContainer,
  decryptTextBlock,
  encryptFileToContainer,
  encryptTextBlock,
} from "../../ui/engine";
import {
  nodeDecryptTextBlock,
  nodeEncryptTextBlock,
  nodeOpenContainer,
  nodeWriteContainer,
} from "../vectors/nodeCipher";
import { hcipher, listing, newFolder, passwordFile } from "./hcipher";

const password = "Pässwörd 🔑 ";
// Straddles the program's 1 MiB pieces, so the tag is found across a read boundary.
const content = randomBytes((1 << 20) + 4099);

const files = [
  { name: "harbour notes.txt", type: "text/plain" },
  { name: "photo.PNG", type: "image/png" },
  { name: "archive.tar.gz", type: "application/gzip" },
  { name: 'say "hi" \\ ñandú 😀', type: "application/octet-stream" },
  { name: "Makefile", type: "application/octet-stream" },
];

describe("containers", () => {
  it.each(files)("hcipher's container of $name opens with Node and the page", async (file) => {
    const folder = newFolder();
    writeFileSync(join(folder, file.name), content);
    const run = hcipher(["encrypt", "-q", ...passwordFile(folder, password), file.name], {
      cwd: folder,
    });
    expect(run.stderr).toBe("");
    expect(run.status).toBe(0);
    const container = readFileSync(join(folder, file.name + ".hcipher"));

    const opened = nodeOpenContainer(container, password);
    // The metadata is byte for byte what the page writes for the same name and type.
    expect(opened.metadataJson).toBe(JSON.stringify({ name: file.name, type: file.type }));
    expect(opened.content.equals(content)).toBe(true);

    const restored = await decryptContainer(new Blob([container]), password);
    expect(restored.fileName).toBe(file.name);
    expect(restored.mimeType).toBe(file.type);
    expect(Buffer.from(await restored.fileBlob.arrayBuffer()).equals(content)).toBe(true);
  });

  it.each([
    [
      "Node",
      (name: string) =>
        nodeWriteContainer(content, JSON.stringify({ name, type: "x/y" }), password),
    ],
    [
      "the page",
      async (name: string) =>
        Buffer.from(
          await (
            await encryptFileToContainer(new File([content], name, { type: "x/y" }), password)
          ).arrayBuffer(),
        ),
    ],
  ] as const)("a container written by %s opens with hcipher", async (_, write) => {
    const folder = newFolder();
    const name = "report.pdf.hcipher";
    writeFileSync(join(folder, "in.hcipher"), await write(name));
    const run = hcipher(["decrypt", "-q", ...passwordFile(folder, password), "in.hcipher"], {
      cwd: folder,
    });
    expect(run.stderr).toBe("");
    expect(run.status).toBe(0);
    expect(listing(folder)).toEqual(["in.hcipher", name]);
    expect(readFileSync(join(folder, name)).equals(content)).toBe(true);
  });
});

describe("text blocks", () => {
  const text = "  Grüße, 世界 😀\nline two\r\n\ttabbed  ";

  it("hcipher's block has nine lines and a line feed, and opens with Node and the page", async () => {
    const folder = newFolder();
    const run = hcipher(["encrypt-text", ...passwordFile(folder, password)], {
      cwd: folder,
      input: text,
    });
    expect(run.status).toBe(0);
    const output = run.stdout.toString("utf8");
    expect(output.endsWith("\n")).toBe(true);
    const block = output.slice(0, -1);
    expect(block.split("\n")).toHaveLength(9);
    expect(nodeDecryptTextBlock(block, password)).toBe(text);
    await expect(decryptTextBlock(block, password)).resolves.toBe(text);
  });

  it.each([
    ["Node", async () => nodeEncryptTextBlock(text, password)],
    ["the page", () => encryptTextBlock(text, password)],
  ] as const)(
    "a block written by %s opens with hcipher, with no line feed added",
    async (_, write) => {
      const folder = newFolder();
      const run = hcipher(["decrypt-text", ...passwordFile(folder, password)], {
        cwd: folder,
        input: await write(),
      });
      expect(run.stderr).toBe("");
      expect(run.status).toBe(0);
      expect(run.stdout.toString("utf8")).toBe(text);
    },
  );
});
