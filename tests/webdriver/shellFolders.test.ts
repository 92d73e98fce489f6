import { spawnSync } from "node:child_process";
import { mkdir, readdir, readFile, stat, truncate, writeFile } from "node:fs/promises";
import { join } from "node:path";
import type { WebDriver } from "selenium-webdriver";
import { expect, test } from "vitest";
import { dragSourceBinary, launchApp, waitFor } from "../app/harness";
import { albumListing, differences, folderMetadata, makeAlbum } from "../hcipher/albums";
import { mountExfat } from "../exfatStick";
import { hcipher } from "../hcipher/hcipher";
import { nodeOpenContainer, nodeWriteContainer } from "../vectors/nodeCipher";
import { tarArchive } from "../vectors/tarArchive";
import { runInWindowSession } from "./drivenApp";
import { useDrivenSession } from "./drivenSession";
import { askJson, type Item, nextOffer, recordOffers, runShellJob } from "./shellAsk";

// The shell's side of several items and whole folders, asked as the page asks it, whatever the
// page makes of the answers: items opened together reach the page in one event, a folder's handle
// seals the folder into a container Node opens, and that container restores as the folder.

const session = useDrivenSession();
const password = "whole folders";
const runJob = (driver: WebDriver, verb: string, handle: string) =>
  runShellJob(driver, verb, handle, password);

test("items opened together come in one event, and a folder is sealed, restored and saved twice", async () => {
  const { home, service } = await session.newHome();
  const app = await session.openApp(service);
  const { driver } = app;
  await recordOffers(driver);
  const album = makeAlbum(home.home);
  await writeFile(join(home.home, "notes.txt"), "Tide tables\n");
  await mkdir(join(home.home, "Empty"));

  await runInWindowSession(service, [
    join(home.home, "notes.txt"),
    album,
    join(home.home, "missing.txt"),
    join(home.home, "Empty"),
  ]);
  const offered = await nextOffer(driver);
  const items = offered.files as Item[];
  expect(items.every((item) => /^[0-9a-f]{32}$/.test(item.handle))).toBe(true);
  expect({
    ...offered,
    files: items.map(({ name, size, type, folder }) => ({ name, size, type, folder })),
  }).toEqual({
    event: "files",
    via: "open",
    module: "file-encrypt",
    files: [
      { name: "notes.txt", size: 12, type: "text/plain", folder: false },
      { name: "Album ñ", size: 12 + 20 + 300_000, type: "inode/directory", folder: true },
      { name: "Empty", size: 0, type: "inode/directory", folder: true },
    ],
  });

  // Sealed from the folder held since it was offered, its link and pipe left out.
  const sealed = await runJob(driver, "seal", items[1]!.handle);
  expect(sealed).toMatchObject({
    state: "done",
    done: 300_032,
    total: 300_032,
    left_out: ["Album ñ/link", "Album ñ/pipe"],
  });
  const { saved } = await askJson(
    driver,
    `/native/job/${sealed.job}/save`,
    "POST",
    JSON.stringify({ name: "Album ñ.hcipher" }),
  );
  const container = await readFile(join(home.downloads, String(saved)));
  const opened = nodeOpenContainer(container, password);
  expect(opened.metadataJson).toBe(folderMetadata("Album ñ"));
  const listed = spawnSync("tar", ["tf", "-"], { input: opened.content, encoding: "utf8" });
  expect(listed.stdout.split("\n").filter(Boolean)).toEqual(albumListing());

  // The container, opened with the program, restores as the folder, named only when saved.
  await runInWindowSession(service, [join(home.downloads, String(saved))]);
  const reopened = await nextOffer(driver);
  expect(reopened.module).toBe("file-decrypt");
  const restored = await runJob(driver, "open", (reopened.files as Item[])[0]!.handle);
  expect(restored).toMatchObject({ state: "done", folder: true, name: "Album ñ" });
  for (const name of ["Album ñ", "Album ñ (1)"]) {
    expect(
      await askJson(
        driver,
        `/native/job/${restored.job}/save`,
        "POST",
        JSON.stringify({ name: "Album ñ" }),
      ),
    ).toEqual({ saved: name });
    expect(differences(album, join(home.downloads, name))).toEqual([
      `Only in ${album}: link`,
      `Only in ${album}: pipe`,
    ]);
  }
  await session.closeApp(app, service);
});

/** The regular files anywhere under `folder` that hold some bytes. */
async function filesWritten(folder: string): Promise<string[]> {
  const entries = await readdir(folder, { recursive: true }).catch(() => []);
  const written: string[] = [];
  for (const entry of entries) {
    const found = await stat(join(folder, entry)).catch(() => null);
    if (found?.isFile() && found.size > 0) written.push(entry);
  }
  return written;
}

test("a window killed while it restores a folder leaves it only in a private folder the next window sweeps", async () => {
  const { home, service } = await session.newHome();
  // Large enough to be under way when the window is killed; its files take no room until written.
  const big = join(home.root, "Big");
  await mkdir(big);
  for (const name of ["a.bin", "b.bin"]) {
    await writeFile(join(big, name), "");
    await truncate(join(big, name), 512 * 1024 * 1024);
  }
  await writeFile(join(home.root, "pw"), `${password}\n`);
  const sealed = hcipher(["encrypt", "-q", "--passphrase-file", join(home.root, "pw"), big], {
    cwd: home.root,
  });
  expect(sealed.status).toBe(0);
  const app = await session.openApp(service);
  await recordOffers(app.driver);
  await runInWindowSession(service, [join(home.root, "Big.hcipher")]);
  const [container] = (await nextOffer(app.driver)).files as Item[];
  await askJson(app.driver, `/native/open/${container!.handle}`, "POST", password);

  // Killed once the restore has written into the folder it is building.
  const pending = await waitFor(
    "the restore to be under way",
    async () => {
      for (const name of await readdir(home.downloads)) {
        if ((await filesWritten(join(home.downloads, name))).length > 0) return name;
      }
      return undefined;
    },
    60_000,
    20,
  );
  await session.killApp(app, service);
  // Nothing under a name of its own: only the hidden folder that only its user can enter.
  expect(await readdir(home.downloads)).toEqual([pending]);
  expect(pending).toMatch(/^\.harbor-cipher-.+\.part$/);
  expect((await stat(join(home.downloads, pending))).mode & 0o777).toBe(0o700);

  const next = await session.openApp(service);
  expect(await readdir(home.downloads)).toEqual([]);
  await session.closeApp(next, service);
});

test("files and a folder dragged together from another program come in one event, in order", async () => {
  const { home, service } = await session.newHome();
  const app = await session.openApp(service);
  const { driver } = app;
  const { screen } = session;
  await recordOffers(driver);
  const album = makeAlbum(home.home);
  await writeFile(join(home.home, "a.txt"), "first");
  await writeFile(join(home.home, "b.txt"), "second");
  const appWindow = await screen.waitForWindow("Harbor Cipher");
  const source = launchApp({
    binary: dragSourceBinary,
    home,
    display: screen.display,
    args: [join(home.home, "b.txt"), album, join(home.home, "a.txt")],
  });
  try {
    const from = await screen.windowGeometry(await screen.waitForWindow("Drag Source"));
    const to = await screen.windowGeometry(appWindow);
    // The drop lands on the window's lower right corner, clear of the source window.
    await screen.drag(
      { x: from.x + Math.round(from.width / 2), y: from.y + Math.round(from.height / 2) },
      { x: to.x + to.width - 40, y: to.y + to.height - 40 },
    );
    const events = [await nextOffer(driver), await nextOffer(driver), await nextOffer(driver)];
    expect(events.slice(0, 2)).toEqual([{ event: "drop-enter" }, { event: "drop-leave" }]);
    expect(events[2]).toMatchObject({ event: "files", via: "drop", module: "file-encrypt" });
    expect((events[2]!.files as Item[]).map(({ name, folder }) => [name, folder])).toEqual([
      ["b.txt", false],
      ["Album ñ", true],
      ["a.txt", false],
    ]);
  } finally {
    await source.stop();
  }
  await session.closeApp(app, service);
});

test("a folder's container is not restored where the download folder cannot keep it private", async ({
  skip,
}) => {
  const { home, service } = await session.newHome();
  const stick = mountExfat(join(home.root, "exfat.img"), home.downloads);
  skip(stick.skipped !== undefined, stick.skipped);
  try {
    const app = await session.openApp(service);
    const { driver } = app;
    await recordOffers(driver);
    const container = join(home.home, "Album.hcipher");
    await writeFile(
      container,
      nodeWriteContainer(
        tarArchive([
          { path: "Album/", type: "folder", mode: 0o755 },
          { path: "Album/notes.txt", content: Buffer.from("Tide tables\n"), mode: 0o644 },
        ]),
        folderMetadata("Album"),
        password,
      ),
    );
    await runInWindowSession(service, [container]);
    const offered = await nextOffer(driver);
    const failed = await runJob(driver, "open", (offered.files as Item[])[0]!.handle);
    // hcipher's own words there, and nothing made, in the folder or where files are staged.
    expect(failed).toMatchObject({
      state: "failed",
      message: `${home.downloads} cannot keep files private, so no folder is restored there: Operation not permitted`,
    });
    expect(await readdir(home.downloads)).toEqual([]);
    expect(await readdir(join(home.root, "runtime", "harbor-cipher"))).toEqual([]);
    await session.closeApp(app, service);
  } finally {
    await service.processes.stop();
    stick.unmount();
  }
});
