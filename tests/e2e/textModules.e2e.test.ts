import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { failureMessage } from "../../ui/engine/engineError";
import { nodeDecryptTextBlock, nodeEncryptTextBlock } from "../vectors/nodeCipher";
import { launchBrowser } from "./browser";
import { serveBuiltPage } from "./staticServer";

let server: Awaited<ReturnType<typeof serveBuiltPage>>;
let browser: Awaited<ReturnType<typeof launchBrowser>>;
let context: BrowserContext;
let page: Page;

beforeAll(async () => {
  server = await serveBuiltPage();
  browser = await launchBrowser();
  context = browser.context;
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

beforeEach(async () => {
  page = await context.newPage();
  await page.goto(server.origin + "/");
});

const statusMessage = () => page.getByTestId("status-message");
const newestLog = () =>
  page.getByRole("region", { name: "Engine Logs Console" }).locator("li p").first();

async function decryptInPage(block: string, password: string) {
  await page.getByRole("button", { name: "DECRYPT TEXT" }).click();
  await page.getByLabel("CIPHERTEXT TO DECRYPT").fill(block);
  await page.getByLabel("PROTECTION PASSWORD").fill(password);
  await page.getByRole("button", { name: "DECRYPT CONTENT" }).click();
}

describe("text modules in the built page", () => {
  it("encrypt, copy, save, import and decrypt: the text comes back and the file holds the block", async () => {
    const text = "Reunión a las 9 😀\n  indented line  ";
    await page.getByLabel("PLAINTEXT TO ENCRYPT").fill(text);
    await page.getByLabel("PROTECTION PASSWORD").fill("correct horse");
    await page.getByRole("button", { name: "ENCRYPT CONTENT" }).click();
    await expect
      .poll(() => statusMessage().textContent())
      .toBe("Text encrypted successfully. The block is mathematically armored.");
    const block = (await page.getByTestId("encrypted-output").textContent())!;
    expect(nodeDecryptTextBlock(block, "correct horse")).toBe(text);

    await page.getByRole("button", { name: "COPY CIPHERTEXT" }).click();
    await expect.poll(() => page.evaluate(() => navigator.clipboard.readText())).toBe(block);

    const [download] = await Promise.all([
      page.waitForEvent("download"),
      page.getByRole("button", { name: "DOWNLOAD .TXT" }).click(),
    ]);
    expect(download.suggestedFilename()).toBe("harbor-cipher-secure-block.txt");
    const folder = await mkdtemp(join(tmpdir(), "harbor-cipher-download-"));
    const savedPath = join(folder, download.suggestedFilename());
    await download.saveAs(savedPath);
    const saved = await readFile(savedPath);
    expect(saved.equals(Buffer.from(block, "utf8"))).toBe(true);
    await expect
      .poll(() => page.getByRole("status").textContent())
      .toBe("Descarga iniciada: harbor-cipher-secure-block.txt");

    // Paste the copied block, then replace it by importing the saved file.
    await page.getByRole("button", { name: "DECRYPT TEXT" }).click();
    const field = page.getByLabel("CIPHERTEXT TO DECRYPT");
    await field.focus();
    await page.keyboard.press("Control+V");
    expect(await field.inputValue()).toBe(block);
    await field.fill("stale text");
    const [chooser] = await Promise.all([
      page.waitForEvent("filechooser"),
      page.getByRole("button", { name: "IMPORT .TXT" }).click(),
    ]);
    await chooser.setFiles(savedPath);
    await expect.poll(() => field.inputValue()).toBe(block);
    expect(await newestLog().textContent()).toBe(
      "Ciphertext loaded from file: harbor-cipher-secure-block.txt",
    );
    await rm(folder, { recursive: true });

    await page.getByLabel("PROTECTION PASSWORD").fill("correct horse");
    await page.getByRole("button", { name: "DECRYPT CONTENT" }).click();
    await expect.poll(() => page.getByTestId("decrypted-output").textContent()).toBe(text);
    expect(await statusMessage().textContent()).toBe(
      "Text decrypted and restored successfully. Integrity guaranteed.",
    );
  });

  it("restores a block written by Node's crypto", async () => {
    await decryptInPage(
      nodeEncryptTextBlock("written elsewhere\nsegunda línea", "pässwörd"),
      "pässwörd",
    );
    await expect
      .poll(() => page.getByTestId("decrypted-output").textContent())
      .toBe("written elsewhere\nsegunda línea");
    expect(await page.getByTestId("status-label").textContent()).toBe("Secure Encryption");
  });

  it("reports a wrong password with the module's failure text and the engine's message", async () => {
    await decryptInPage(nodeEncryptTextBlock("secret", "right"), "wrong");
    await expect
      .poll(() => statusMessage().textContent())
      .toBe("Decryption failed. Verify that the password is correct and the block is complete.");
    expect(await page.getByTestId("status-label").textContent()).toBe("Operational Error");
    expect(await newestLog().textContent()).toBe(
      `Error decrypting text: ${failureMessage("textOpenFailed")}`,
    );
    expect(await page.getByTestId("decrypted-output").count()).toBe(0);
  });
});
