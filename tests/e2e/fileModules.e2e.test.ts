import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { AxeBuilder } from "@axe-core/playwright";
import type { Download, Page } from "playwright-core";
import { beforeEach, describe, expect, it } from "vitest";
import { failureMessage } from "../../ui/engine/engineError";
import { nodeOpenContainer, nodeWriteContainer } from "../vectors/nodeCipher";
import { openModule, useBuiltPage } from "./builtPage";

const built = useBuiltPage();
let page: Page;

beforeEach(async () => {
  page = await built.open();
});

interface PageFile {
  name: string;
  type: string;
  bytes: Uint8Array;
}

// Places of the two file modules in the navigation.
const encryptModule = 2;
const decryptModule = 3;

const zone = () => page.getByTestId("drop-zone");
const statusMessage = () => page.getByTestId("status-message");
const chosenName = () => page.getByTestId("chosen-file-name");
const logMessages = () =>
  page.getByRole("region", { name: "Engine Logs Console" }).locator("li p").allTextContents();

/** A drop as the web view delivers it: a drag event carrying the files in a DataTransfer. */
async function dropFiles(files: PageFile[]) {
  const dataTransfer = await page.evaluateHandle(
    (files) => {
      const transfer = new DataTransfer();
      for (const file of files)
        transfer.items.add(new File([new Uint8Array(file.bytes)], file.name, { type: file.type }));
      return transfer;
    },
    files.map((file) => ({ ...file, bytes: Array.from(file.bytes) })),
  );
  await zone().dispatchEvent("dragenter", { dataTransfer });
  await zone().dispatchEvent("dragover", { dataTransfer });
  await zone().dispatchEvent("drop", { dataTransfer });
}

/** Picks a file on disk through the zone's chooser, as the open panel would hand it over. */
async function chooseFile(path: string) {
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), zone().click()]);
  expect(chooser.isMultiple()).toBe(true);
  await chooser.setFiles(path);
}

/** Presses the result panel's download button and returns the saved file. */
async function download(button: string): Promise<{ name: string; bytes: Buffer }> {
  const [started] = await Promise.all([
    page.waitForEvent("download"),
    page.getByRole("button", { name: button }).click(),
  ]);
  return { name: started.suggestedFilename(), bytes: await readFile((await started.path())!) };
}

async function runAndWait(button: string, statusText: string) {
  await page.getByRole("button", { name: button }).click();
  await expect.poll(() => statusMessage().textContent(), { timeout: 20_000 }).toBe(statusText);
}

function bytes(length: number, seed = 1): Uint8Array {
  return Uint8Array.from({ length }, (_, i) => (i * 31 + seed) % 256);
}

describe("file modules in the built page", () => {
  it("seal a file picked through the chooser into a container that Node's crypto opens", async () => {
    const photo = bytes(5000);
    const folder = await mkdtemp(join(tmpdir(), "harbor-cipher-chosen-"));
    const photoPath = join(folder, "photo.png");
    await writeFile(photoPath, photo);
    await openModule(page, encryptModule);
    await chooseFile(photoPath);
    expect(await chosenName().textContent()).toBe("photo.png");
    expect(await page.getByTestId("chosen-file-detail").textContent()).toBe(
      "Size: 4.9 KB | Type: image/png",
    );
    // Another file dropped, then the same file on disk chosen again: it is taken once more.
    await dropFiles([{ name: "other.txt", type: "text/plain", bytes: bytes(3) }]);
    expect(await chosenName().textContent()).toBe("other.txt");
    await chooseFile(photoPath);
    expect(await chosenName().textContent()).toBe("photo.png");
    expect((await logMessages()).slice(0, 3)).toEqual([
      "File selected: photo.png (4.9 KB)",
      "File selected for encryption: other.txt (0.0 KB)",
      "File selected: photo.png (4.9 KB)",
    ]);

    await page.getByLabel("PROTECTION PASSWORD").fill("harbour key");
    const closedWorkers: string[] = [];
    page.on("worker", (worker) => worker.on("close", () => closedWorkers.push(worker.url())));
    await runAndWait(
      "ENCRYPT & DOWNLOAD",
      "File encrypted successfully. Use the Download Container button to save it.",
    );
    expect(await page.getByTestId("result-name").textContent()).toBe("photo.png.hcipher");
    // The sealing ran in a worker of its own, ended once it had answered.
    await expect.poll(() => closedWorkers, { timeout: 10_000 }).toHaveLength(1);
    expect(closedWorkers[0]).toMatch(/\/assets\/engineWorker-[\w-]+\.js$/);
    const saved = await download("DOWNLOAD CONTAINER");
    expect(saved.name).toBe("photo.png.hcipher");
    const opened = nodeOpenContainer(saved.bytes, "harbour key");
    expect(opened.metadataJson).toBe('{"name":"photo.png","type":"image/png"}');
    expect(opened.content.equals(photo)).toBe(true);
    await rm(folder, { recursive: true });
  });

  it("report a chosen file that was deleted before sealing, and keep it chosen", async () => {
    const folder = await mkdtemp(join(tmpdir(), "harbor-cipher-chosen-"));
    const path = join(folder, "gone.bin");
    await writeFile(path, bytes(100));
    await openModule(page, encryptModule);
    await chooseFile(path);
    await rm(folder, { recursive: true });
    await page.getByLabel("PROTECTION PASSWORD").fill("pw");
    // The page learns of it only from the platform's read failure, in the platform's words.
    await page.getByRole("button", { name: "ENCRYPT & DOWNLOAD" }).click();
    await expect
      .poll(() => page.getByTestId("status-label").textContent(), { timeout: 20_000 })
      .toBe("Operational Error");
    expect(await statusMessage().textContent()).toMatch(/^File encryption failed: .+/);
    expect((await logMessages())[0]).toMatch(/^File encryption error: .+/);
    expect(await chosenName().textContent()).toBe("gone.bin");
    expect(await page.getByTestId("result-name").count()).toBe(0);
  });

  it("take three dropped files together, seal each, an empty one too, and save them all", async () => {
    await openModule(page, encryptModule);
    const dropped = [
      { name: "empty", type: "", bytes: new Uint8Array() },
      { name: "second.png", type: "image/png", bytes: bytes(10) },
      { name: "third.txt", type: "text/plain", bytes: bytes(20) },
    ];
    await dropFiles(dropped);
    expect(await page.getByTestId("chosen-file-name").allTextContents()).toEqual([
      "empty",
      "second.png",
      "third.txt",
    ]);
    expect(await page.getByTestId("chosen-file-detail").textContent()).toBe(
      "3 files | Total size: 0.0 KB",
    );
    const log = await logMessages();
    expect(log.filter((message) => message.startsWith("File selected"))).toEqual([
      "File selected for encryption: third.txt (0.0 KB)",
      "File selected for encryption: second.png (0.0 KB)",
      "File selected for encryption: empty (0.0 KB)",
    ]);

    await page.getByLabel("PROTECTION PASSWORD").fill("pw");
    await runAndWait(
      "ENCRYPT & DOWNLOAD",
      "File encrypted successfully. Use the Download Container button to save it.",
    );
    expect(await page.getByTestId("result-name").allTextContents()).toEqual([
      "empty.hcipher",
      "second.png.hcipher",
      "third.txt.hcipher",
    ]);
    const started: Download[] = [];
    page.on("download", (download) => started.push(download));
    await page.getByRole("button", { name: "DOWNLOAD ALL" }).click();
    await expect.poll(() => started.length, { timeout: 10_000 }).toBe(3);
    const saved = await Promise.all(
      started.map(async (download) => ({
        name: download.suggestedFilename(),
        opened: nodeOpenContainer(await readFile((await download.path())!), "pw"),
      })),
    );
    expect(saved.map(({ name, opened }) => [name, opened.metadataJson])).toEqual([
      ["empty.hcipher", '{"name":"empty","type":"application/octet-stream"}'],
      ["second.png.hcipher", '{"name":"second.png","type":"image/png"}'],
      ["third.txt.hcipher", '{"name":"third.txt","type":"text/plain"}'],
    ]);
    expect(saved.map(({ opened }) => opened.content)).toEqual(
      dropped.map((file) => Buffer.from(file.bytes)),
    );
  });

  it("restore a dropped container written by Node's crypto after a wrong password, saving the original bytes", async () => {
    const original = bytes(70_000, 7);
    const container = nodeWriteContainer(
      original,
      '{"name":"informe 2024.pdf","type":"application/pdf"}',
      "clave",
    );
    await openModule(page, decryptModule);
    await dropFiles([{ name: "informe 2024.pdf.hcipher", type: "", bytes: container }]);
    expect(await page.getByTestId("chosen-file-detail").textContent()).toBe(
      "Size: 68.5 KB | Harbor Cipher Container",
    );

    const password = page.getByLabel("PROTECTION PASSWORD");
    await password.fill("not the key");
    await runAndWait(
      "DECRYPT & DOWNLOAD",
      "Incorrect password or corrupt container. Metadata could not be recovered.",
    );
    expect((await logMessages())[0]).toBe(
      `File decryption error: ${failureMessage("containerOpenFailed")}`,
    );
    expect(await chosenName().textContent()).toBe("informe 2024.pdf.hcipher");
    expect(await password.inputValue()).toBe("not the key");

    await password.fill("clave");
    await runAndWait(
      "DECRYPT & DOWNLOAD",
      "Container decrypted successfully. Use the Download File button to save it.",
    );
    expect(await page.getByTestId("result-name").textContent()).toBe("informe 2024.pdf");
    expect(await page.getByTestId("result-detail").textContent()).toBe(
      "Type: application/pdf | Original size: 68.4 KB",
    );
    const saved = await download("DOWNLOAD FILE");
    expect(saved.name).toBe("informe 2024.pdf");
    expect(saved.bytes.equals(original)).toBe(true);
  });

  it("pass the accessibility scan with a chosen file and a result", async () => {
    const container = nodeWriteContainer(bytes(10), '{"name":"a.txt","type":"text/plain"}', "pw");
    const modules = [
      { module: encryptModule, button: "ENCRYPT & DOWNLOAD", file: bytes(10), name: "a.txt" },
      { module: decryptModule, button: "DECRYPT & DOWNLOAD", file: container, name: "a.hcipher" },
    ];
    for (const { module, button, file, name } of modules) {
      await openModule(page, module);
      await dropFiles([{ name, type: "", bytes: file }]);
      await page.getByLabel("PROTECTION PASSWORD").fill("pw");
      await page.getByRole("button", { name: button }).click();
      await page.getByTestId("result-name").waitFor({ timeout: 20_000 });
      const results = await new AxeBuilder({ page }).analyze();
      const serious = results.violations
        .filter((violation) => violation.impact === "serious" || violation.impact === "critical")
        .flatMap((violation) => violation.nodes.map((node) => `${violation.id}: ${node.target}`));
      expect(serious, button).toEqual([]);
    }
  });
});
