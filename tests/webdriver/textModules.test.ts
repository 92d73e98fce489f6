import { join } from "node:path";
import { expect, test } from "vitest";
import { nodeDecryptTextBlock } from "../vectors/nodeCipher";
import { useDrivenSession } from "./drivenSession";

const session = useDrivenSession();

test("a text block saved twice lands in the download folder numbered, and imports back", async () => {
  const { home, service } = await session.newHome();
  const app = await session.openApp(service);
  const text = "Meet at 9, pier 4\n  bring the key  ";

  await app.typeInto("PLAINTEXT TO ENCRYPT", text);
  await app.typeInto("PROTECTION PASSWORD", "correct horse");
  await app.press("ENCRYPT CONTENT");
  await app.waitForStatus("Text encrypted successfully. The block is mathematically armored.");
  const block = await app.textOf("encrypted-output");
  expect(nodeDecryptTextBlock(block, "correct horse")).toBe(text);

  await app.press("DOWNLOAD .TXT");
  const saved = await home.waitForDownload("harbor-cipher-secure-block.txt");
  expect(saved.toString("utf8")).toBe(block);
  await app.press("DOWNLOAD .TXT");
  expect((await home.waitForDownload("harbor-cipher-secure-block (1).txt")).equals(saved)).toBe(
    true,
  );
  expect(await home.listDownloads()).toEqual([
    "harbor-cipher-secure-block (1).txt",
    "harbor-cipher-secure-block.txt",
  ]);

  await app.openModule("DECRYPT TEXT");
  await app.chooseFile(join(home.downloads, "harbor-cipher-secure-block.txt"));
  await app.typeInto("PROTECTION PASSWORD", "correct horse");
  await app.press("DECRYPT CONTENT");
  await app.waitForStatus("Text decrypted and restored successfully. Integrity guaranteed.");
  expect(await app.textOf("decrypted-output")).toBe(text);

  await session.closeApp(app, service);
});
