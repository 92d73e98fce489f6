import { randomBytes } from "node:crypto";
import { mkdir, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { By } from "selenium-webdriver";
import { expect, test } from "vitest";
import { nodeOpenContainer, nodeWriteContainer } from "../vectors/nodeCipher";
import { hcipher } from "../hcipher/hcipher";
import { waitFor } from "../app/harness";
import { useDrivenSession } from "./drivenSession";

const session = useDrivenSession();
const encrypted = "File encrypted successfully. Use the Download Container button to save it.";
const decrypted = "Container decrypted successfully. Use the Download File button to save it.";

test("a file sealed, saved twice, restored and saved under its own name, byte for byte", async () => {
  const { home, service } = await session.newHome();
  const app = await session.openApp(service);
  const original = randomBytes(300_000);
  const picked = join(home.root, "photo.png");
  await writeFile(picked, original);

  // Records what the page's background workers answer and what the page asks the shell, to see
  // that the sealing ran in the shell, the file set by WebDriver uploaded to it first.
  await app.driver.executeScript(`
    window.workerReplies = [];
    const PageWorker = window.Worker;
    window.Worker = class extends PageWorker {
      constructor(...args) {
        super(...args);
        this.addEventListener("message", (event) => window.workerReplies.push(event.data.kind));
      }
    };
    window.shellAsked = [];
    const pageFetch = window.fetch;
    window.fetch = (address, init) => {
      const asked = String(address).replace(/[0-9a-f]{32}/g, "<id>");
      if (asked !== "/native/offers" && window.shellAsked.at(-1) !== asked) window.shellAsked.push(asked);
      return pageFetch(address, init);
    };
  `);
  await app.runFileModule("ENCRYPT FILE", picked, "tide chart 42");
  await app.waitForStatus(encrypted);
  expect(await app.driver.executeScript("return window.workerReplies")).toEqual([]);
  expect(await app.driver.executeScript("return window.shellAsked")).toEqual([
    "/native/chosen",
    "/native/upload",
    "/native/upload/<id>",
    "/native/seal/<id>",
    "/native/job/<id>",
  ]);
  await app.press("DOWNLOAD CONTAINER");
  const container = await home.waitForDownload("photo.png.hcipher");
  await app.press("DOWNLOAD CONTAINER");
  expect((await home.waitForDownload("photo (1).png.hcipher")).equals(container)).toBe(true);
  const opened = nodeOpenContainer(container, "tide chart 42");
  expect(JSON.parse(opened.metadataJson)).toEqual({ name: "photo.png", type: "image/png" });
  expect(opened.content.equals(original)).toBe(true);

  await app.runFileModule(
    "DECRYPT FILE",
    join(home.downloads, "photo (1).png.hcipher"),
    "tide chart 42",
  );
  await app.waitForStatus(decrypted);
  await app.press("DOWNLOAD FILE");
  expect((await home.waitForDownload("photo.png")).equals(original)).toBe(true);

  await session.closeApp(app, service);
});

test("a file over 32 MiB shows its progress as it is read, sealed, opened and saved, byte for byte", async () => {
  const { home, service } = await session.newHome();
  const app = await session.openApp(service);
  // Uploaded to the shell in two pieces and a part, then sealed and opened there.
  const original = randomBytes(40 * 1024 * 1024 + 123);
  const picked = join(home.root, "archive.tar");
  await writeFile(picked, original);

  // Every stage the status monitor's bar names, in the order shown.
  await app.driver.executeScript(`
    window.stagesShown = [];
    new MutationObserver(() => {
      const bar = document.querySelector("[data-testid=operation-progress]");
      const stage = bar && bar.getAttribute("aria-label");
      if (stage && window.stagesShown.at(-1) !== stage) window.stagesShown.push(stage);
    }).observe(document.body, { subtree: true, childList: true, attributes: true });
  `);
  await app.runFileModule("ENCRYPT FILE", picked, "long haul 7");
  await app.waitForStatus(encrypted);
  await app.press("DOWNLOAD CONTAINER");
  const container = await home.waitForDownload("archive.tar.hcipher");
  expect(nodeOpenContainer(container, "long haul 7").content.equals(original)).toBe(true);

  await app.runFileModule(
    "DECRYPT FILE",
    join(home.downloads, "archive.tar.hcipher"),
    "long haul 7",
  );
  await app.waitForStatus(decrypted);
  await app.press("DOWNLOAD FILE");
  expect((await home.waitForDownload("archive.tar")).equals(original)).toBe(true);

  expect(await app.driver.executeScript("return window.stagesShown")).toEqual([
    "Reading the file",
    "Encrypting",
    "Reading the file",
    "Decrypting",
  ]);
  expect(await app.driver.findElements(By.css("[data-testid=operation-progress]"))).toEqual([]);
  await session.closeApp(app, service);
});

test("every stored name of the shared table is shown and saved as hcipher saves it", async () => {
  const { home, service } = await session.newHome();
  const app = await session.openApp(service);
  const table = JSON.parse(
    await readFile(join(import.meta.dirname, "../vectors/saved_names.json"), "utf8"),
  ) as { savedNames: { case: string; stored: string; saved: string }[] };
  const content = Buffer.from("#!/bin/sh\necho harmless\n");
  const byTool = join(home.root, "by-hcipher");
  await mkdir(byTool);
  await writeFile(join(home.root, "pw"), "pw\n");
  await app.openModule("DECRYPT FILE");
  await app.typeInto("PROTECTION PASSWORD", "pw");
  for (const { case: name, stored, saved } of table.savedNames) {
    const path = join(home.root, "stored.hcipher");
    const metadata = JSON.stringify({ name: stored, type: "text/x-sh" });
    await writeFile(path, nodeWriteContainer(content, metadata, "pw"));
    const tool = hcipher(["decrypt", "-q", "--passphrase-file", join(home.root, "pw"), path], {
      cwd: byTool,
    });
    expect([name, tool.status, await readdir(byTool)]).toEqual([name, 0, [saved]]);
    await rm(join(byTool, saved));

    // Choosing the container takes the last result away, so the panel shows this one's name.
    await app.chooseFile(path);
    await app.press("DECRYPT & DOWNLOAD");
    const shown = await waitFor(`the result of ${name}`, async () => {
      const text: unknown = await app.driver.executeScript(
        "return document.querySelector('[data-testid=result-name]')?.textContent ?? null",
      );
      return typeof text === "string" ? text : undefined;
    });
    await app.press("DOWNLOAD FILE");
    expect([name, shown]).toEqual([name, saved]);
    expect((await home.waitForDownload(saved)).equals(content)).toBe(true);
    expect(await home.listDownloads()).toEqual([saved]);
    await rm(join(home.downloads, saved));
  }
  // Nothing beside the download folder, nor in the home.
  expect((await readdir(home.root)).sort()).toEqual([
    "by-hcipher",
    "home",
    "pw",
    "runtime",
    "stored.hcipher",
  ]);
  expect((await readdir(home.home)).filter((entry) => entry.includes("evil"))).toEqual([]);

  await session.closeApp(app, service);
}, 300_000);

test("containers pass between the window and the hcipher tool both ways, byte for byte", async () => {
  const { home, service } = await session.newHome();
  const app = await session.openApp(service);
  await writeFile(join(home.root, "pw"), "harbour lights\n");
  const passphrase = ["--passphrase-file", join(home.root, "pw")];

  // Sealed in the window, opened by the tool.
  const original = randomBytes(200_000);
  await writeFile(join(home.root, "ledger.ods"), original);
  await app.runFileModule("ENCRYPT FILE", join(home.root, "ledger.ods"), "harbour lights");
  await app.waitForStatus(encrypted);
  await app.press("DOWNLOAD CONTAINER");
  await home.waitForDownload("ledger.ods.hcipher");
  const opened = hcipher(["decrypt", ...passphrase, "-q", "ledger.ods.hcipher"], {
    cwd: home.downloads,
  });
  expect(opened.stderr).toBe("");
  expect((await readFile(join(home.downloads, "ledger.ods"))).equals(original)).toBe(true);

  // Sealed by the tool, opened in the window.
  const notes = Buffer.from("Tide table, week 51\n");
  await writeFile(join(home.root, "tides.txt"), notes);
  expect(hcipher(["encrypt", ...passphrase, "-q", "tides.txt"], { cwd: home.root }).status).toBe(0);
  await app.runFileModule("DECRYPT FILE", join(home.root, "tides.txt.hcipher"), "harbour lights");
  await app.waitForStatus(decrypted);
  await app.waitForText("result-name", "tides.txt");
  await app.press("DOWNLOAD FILE");
  expect((await home.waitForDownload("tides.txt")).equals(notes)).toBe(true);

  await session.closeApp(app, service);
});

test("hcipher stores the type the window stores for the same file", async () => {
  const { home, service } = await session.newHome();
  const app = await session.openApp(service);
  await writeFile(join(home.root, "pw"), "pw\n");
  const names = [
    "photo.png",
    "scan.JPG",
    "notes.txt",
    "report.pdf",
    "backup.tar.gz",
    "data.json",
    "song.mp3",
    "page.html",
    "sheet.ods",
    "Makefile",
    "odd.xyz123",
  ];
  for (const name of names) {
    const path = join(home.root, name);
    await writeFile(path, "x");
    // A file input of the test's own, so the module's state is not involved.
    await app.driver.executeScript(
      "const input = document.createElement('input'); input.type = 'file'; input.id = 'type-probe'; document.body.append(input)",
    );
    await app.driver.findElement(By.id("type-probe")).sendKeys(path);
    const windowType = (await app.driver.executeScript(
      "const input = document.getElementById('type-probe'); input.remove(); return input.files[0].type",
    )) as string;
    expect(
      hcipher(["encrypt", "--passphrase-file", "pw", "-q", name], { cwd: home.root }).status,
    ).toBe(0);
    const stored = nodeOpenContainer(await readFile(`${path}.hcipher`), "pw");
    expect([name, JSON.parse(stored.metadataJson).type]).toEqual([
      name,
      windowType || "application/octet-stream",
    ]);
  }
  await session.closeApp(app, service);
});
