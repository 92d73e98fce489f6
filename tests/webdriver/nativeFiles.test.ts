import { execFile } from "node:child_process";
import { mkdir, readdir, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { promisify } from "node:util";
import { By, type WebDriver } from "selenium-webdriver";
import { expect, test } from "vitest";
import { dragSourceBinary, launchApp, waitFor, type AppHome } from "../app/harness";
import { runInWindowSession } from "./drivenApp";
import { nodeOpenContainer, nodeWriteContainer } from "../vectors/nodeCipher";
import { useDrivenSession } from "./drivenSession";
import { differences, folderMetadata, makeAlbum } from "../hcipher/albums";

const decrypted = "Container decrypted successfully. Use the Download File button to save it.";

// Files reach the page through the shell alone: opened from the desktop or dropped from another
// program, they are announced to the page under an opaque handle, by which the page asks the shell
// to seal or open them; their bytes never reach the page, which takes them into their module as it
// takes a chosen or dropped file.

const session = useDrivenSession();
const run = promisify(execFile);

interface Answer {
  status: number;
  type: string | null;
  length: string | null;
  body: string;
}

/** Starts a fetch in the page and returns its number; `answer` waits for it. */
function startFetch(driver: WebDriver, path: string, method = "GET"): Promise<number> {
  return driver.executeScript(
    `const init = arguments[1] === "GET" ? {} : { method: arguments[1], body: "a password" };
     (window.hcFetches ??= []).push(fetch(arguments[0], init).then(async (response) => ({
       status: response.status,
       type: response.headers.get("content-type"),
       length: response.headers.get("content-length"),
       body: btoa(String.fromCharCode(...new Uint8Array(await response.arrayBuffer()))),
     })));
     return window.hcFetches.length - 1;`,
    path,
    method,
  );
}

/** Sends a request from the page and returns the shell's answer. */
async function fetchNow(driver: WebDriver, path: string, method = "GET"): Promise<Answer> {
  return driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     window.hcFetches[arguments[0]].then(done, (error) => done({ status: -1, body: String(error) }));`,
    await startFetch(driver, path, method),
  );
}

/** The module on screen, by its heading. */
function moduleTitle(driver: WebDriver): Promise<string> {
  return driver.findElement(By.css("h1")).getText();
}

/** The message of the newest entry in the log console. */
function newestLogEntry(driver: WebDriver): Promise<unknown> {
  return driver.executeScript(
    "return document.querySelector('[aria-label=\"Engine Logs Console\"] li p')?.textContent",
  );
}

async function writeFileIn(home: AppHome, name: string, content: Buffer): Promise<string> {
  const path = join(home.home, name);
  await writeFile(path, content);
  return path;
}

async function countWindows(display: string, title: string): Promise<number> {
  const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--name", `^${title}$`], {
    env: { ...process.env, DISPLAY: display },
  }).catch(() => ({ stdout: "" }));
  return stdout.split("\n").filter(Boolean).length;
}

test("a file opened while the window runs reaches its module, and no second window opens", async () => {
  const { home, service } = await session.newHome();
  const app = await session.openApp(service);
  const { driver } = app;
  const container = nodeWriteContainer(
    Buffer.from("Tide tables\n"),
    JSON.stringify({ name: "tides.txt", type: "text/plain" }),
    "harbour lights",
  );
  const path = await writeFileIn(home, "report.pdf", container);

  // As the file manager starts it, with arguments that are no local, real file besides: each is
  // named, resolved by the start itself, so "/proc/self" is never the running window.
  const second = await runInWindowSession(service, [
    "--gapplication-service",
    "missing.txt",
    "/proc/self/environ",
    `file://otherhost${path}`,
    path,
  ]);
  expect(second.stderr.split("\n").filter((line) => line.startsWith("harbor-cipher"))).toEqual([
    "harbor-cipher-automation: --gapplication-service: No such file or directory",
    "harbor-cipher-automation: missing.txt: No such file or directory",
    "harbor-cipher-automation: /proc/self/environ: under /proc, /dev or /sys, which are not offered",
    `harbor-cipher-automation: file://otherhost${path}: not a file on this machine`,
  ]);
  expect(await countWindows(session.screen.display, "Harbor Cipher")).toBe(1);
  expect((await driver.getAllWindowHandles()).length).toBe(1);

  // Whatever its name, a container goes to decryption, taken as a chosen file, and opens there.
  await app.waitForText("chosen-file-name", "report.pdf");
  expect(await moduleTitle(driver)).toBe("DECRYPT FILE");
  await app.typeInto("PROTECTION PASSWORD", "harbour lights");
  await app.press("DECRYPT & DOWNLOAD");
  await app.waitForStatus(decrypted);
  await app.press("DOWNLOAD FILE");
  expect((await home.waitForDownload("tides.txt")).toString()).toBe("Tide tables\n");

  // Nothing but a handle the shell made names a file, and no path reaches the page.
  expect(await driver.executeScript("return document.body.innerHTML")).not.toContain(home.home);
  for (const [method, refused] of [
    ["POST", "/native/seal/0123456789abcdef0123456789abcdef"],
    ["POST", "/native/open/0123456789ABCDEF0123456789ABCDEF"],
    ["POST", `/native/open/${encodeURIComponent(path)}`],
    ["POST", `/native/seal/${path}`],
    ["POST", "/native/open/%2e%2e%2f%2e%2e%2fetc%2fpasswd"],
    ["POST", "/native/seal/..%2F..%2Fetc%2Fpasswd"],
    ["GET", "/native/job/0123456789abcdef0123456789abcdef"],
    ["GET", "/native/file/0123456789abcdef0123456789abcdef"],
    ["GET", "/native/"],
  ] as const) {
    expect(await fetchNow(driver, refused, method), refused).toMatchObject({
      status: 404,
      body: "",
    });
  }

  await session.closeApp(app, service);
});

test("three files dragged together from another program are listed, sealed each byte for byte, saved with DOWNLOAD ALL, and typed into no field", async () => {
  const { home, service } = await session.newHome();
  const app = await session.openApp(service);
  const { driver } = app;
  const { screen } = session;
  const contents = new Map([
    ["notes.txt", Buffer.from("Meet at dawn.\nBring the charts.\n")],
    ["tides.txt", Buffer.from("High water 06:12, low water 12:31.\n")],
    ["crew.txt", Buffer.from("Ada, Grace, Linus\n")],
  ]);
  const paths: string[] = [];
  for (const [name, content] of contents) paths.push(await writeFileIn(home, name, content));

  const appWindow = await screen.waitForWindow("Harbor Cipher");
  const source = launchApp({
    binary: dragSourceBinary,
    home,
    display: screen.display,
    args: paths,
  });
  try {
    const sourceWindow = await screen.waitForWindow("Drag Source");
    const from = await screen.windowGeometry(sourceWindow);
    // The text field under the drop: the web view fills the window below its menu bar.
    const field = await app.field("PLAINTEXT TO ENCRYPT");
    const rect = await field.getRect();
    const frame = await screen.windowGeometry(appWindow);
    const innerHeight = (await driver.executeScript("return innerHeight")) as number;
    const to = {
      x: Math.round(frame.x + rect.x + rect.width / 2),
      y: Math.round(frame.y + frame.height - innerHeight + rect.y + rect.height / 2),
    };
    expect(
      to.x < from.x || to.x > from.x + from.width || to.y < from.y || to.y > from.y + from.height,
      "the drop point is not under the source window",
    ).toBe(true);

    await screen.drag(
      { x: from.x + Math.round(from.width / 2), y: from.y + Math.round(from.height / 2) },
      to,
    );

    // From a text module, files that are no containers go to encryption, all of them, in order.
    const names = [...contents.keys()];
    const listed = () =>
      driver.executeScript(
        "return [...document.querySelectorAll('[data-testid=chosen-file-name]')].map((e) => e.textContent)",
      );
    await waitFor("the three files to be listed", async () =>
      JSON.stringify(await listed()) === JSON.stringify(names) ? true : undefined,
    );
    expect(await moduleTitle(driver)).toBe("ENCRYPT FILE");
    expect(await newestLogEntry(driver)).toBe(
      `File selected for encryption: crew.txt (${(contents.get("crew.txt")!.length / 1024).toFixed(1)} KB)`,
    );
    await app.typeInto("PROTECTION PASSWORD", "harbour lights");
    await app.press("ENCRYPT & DOWNLOAD");
    await waitFor("every container", async () =>
      ((await driver.executeScript(
        "return document.querySelectorAll('[data-testid=result-name]').length",
      )) as number) === names.length
        ? true
        : undefined,
    );
    await app.press("DOWNLOAD ALL");
    for (const [name, content] of contents) {
      const opened = nodeOpenContainer(
        await home.waitForDownload(`${name}.hcipher`),
        "harbour lights",
      );
      expect(JSON.parse(opened.metadataJson)).toEqual({ name, type: "text/plain" });
      expect(opened.content.equals(content)).toBe(true);
    }
    await app.openModule("ENCRYPT TEXT");
    // The drop landed on the text field, which the web engine would have typed the path into.
    const fieldAgain = await app.field("PLAINTEXT TO ENCRYPT");
    expect(await driver.executeScript("return arguments[0].value", fieldAgain)).toBe("");
  } finally {
    await source.stop();
  }
  await session.closeApp(app, service);
});

test("a container opened with gio open through the installed package reaches DECRYPT FILE", async () => {
  const { home, service } = await session.newHome();
  const app = await session.openApp(service);
  // The package as it installs, with the desktop's databases of types and handlers built over it.
  const stage = join(home.root, "stage");
  await run("cmake", ["--install", join(import.meta.dirname, "../../build"), "--prefix", "/usr"], {
    env: { ...process.env, DESTDIR: stage },
  });
  const share = join(stage, "usr/share");
  await run("update-mime-database", [join(share, "mime")]);
  await run("update-desktop-database", [join(share, "applications")]);
  const path = await writeFileIn(
    home,
    "sealed-notes",
    nodeWriteContainer(
      Buffer.from("Harbour dues\n"),
      JSON.stringify({ name: "dues.txt", type: "text/plain" }),
      "pilot",
    ),
  );

  // No extension: the type is known by the container's signature alone.
  await runInWindowSession(service, ["open", path], "gio", {
    XDG_DATA_DIRS: `${share}:/usr/share`,
    PATH: `${join(stage, "usr/bin")}:${process.env.PATH ?? "/usr/bin:/bin"}`,
  });
  await app.waitForText("chosen-file-name", "sealed-notes");
  expect(await moduleTitle(app.driver)).toBe("DECRYPT FILE");
  await app.typeInto("PROTECTION PASSWORD", "pilot");
  await app.press("DECRYPT & DOWNLOAD");
  await app.waitForStatus(decrypted);
  await app.press("DOWNLOAD FILE");
  expect((await home.waitForDownload("dues.txt")).toString()).toBe("Harbour dues\n");
  await session.closeApp(app, service);
});

/** The names the page lists under `testId`, in order. */
function listed(driver: WebDriver, testId: string): Promise<string[]> {
  return driver.executeScript(
    `return [...document.querySelectorAll('[data-testid=${testId}]')].map((e) => e.textContent)`,
  );
}

// More files than one message on the session bus may carry descriptors for (16 by default).
test("forty files opened together with the program are listed together, in order", async () => {
  const { home, service } = await session.newHome();
  const app = await session.openApp(service);
  const names = Array.from({ length: 40 }, (_, i) => `note-${i}.txt`);
  const paths: string[] = [];
  for (const name of names) paths.push(await writeFileIn(home, name, Buffer.from(name)));
  await runInWindowSession(service, paths);
  await waitFor("the forty files to be listed", async () =>
    JSON.stringify(await listed(app.driver, "chosen-file-name")) === JSON.stringify(names)
      ? true
      : undefined,
  );
  await session.closeApp(app, service);
});

test("three files opened together with the program are listed, sealed each, and saved with DOWNLOAD ALL", async () => {
  const { home, service } = await session.newHome();
  const app = await session.openApp(service);
  const { driver } = app;
  const contents = new Map([
    ["a.txt", Buffer.from("first\n")],
    ["b.bin", Buffer.alloc(70_000, 9)],
    ["c.txt", Buffer.from("third\n")],
  ]);
  const paths: string[] = [];
  for (const [name, content] of contents) paths.push(await writeFileIn(home, name, content));
  await runInWindowSession(service, paths);

  const names = [...contents.keys()];
  await waitFor("the three files to be listed", async () =>
    JSON.stringify(await listed(driver, "chosen-file-name")) === JSON.stringify(names)
      ? true
      : undefined,
  );
  await app.typeInto("PROTECTION PASSWORD", "harbour lights");
  await app.press("ENCRYPT & DOWNLOAD");
  await waitFor("every container", async () =>
    (await listed(driver, "result-name")).length === names.length ? true : undefined,
  );
  expect(await listed(driver, "result-name")).toEqual(names.map((name) => `${name}.hcipher`));
  await app.press("DOWNLOAD ALL");
  for (const [name, content] of contents) {
    const opened = nodeOpenContainer(
      await home.waitForDownload(`${name}.hcipher`),
      "harbour lights",
    );
    expect(JSON.parse(opened.metadataJson).name).toBe(name);
    expect(opened.content.equals(content)).toBe(true);
  }
  await session.closeApp(app, service);
});

test("a folder opened with the program is sealed whole, naming what it left out, and restored with DOWNLOAD FOLDER", async () => {
  const { home, service } = await session.newHome();
  const app = await session.openApp(service);
  const { driver } = app;
  const album = makeAlbum(home.root);
  await runInWindowSession(service, [album]);
  await app.waitForText("chosen-file-name", "Album ñ");
  await app.typeInto("PROTECTION PASSWORD", "harbour lights");
  await app.press("ENCRYPT & DOWNLOAD");
  await app.waitForStatus(
    "File encrypted successfully. Use the Download Container button to save it.",
  );
  expect(await newestLogEntry(driver)).toContain('Left out of "Album ñ"');
  await app.press("DOWNLOAD CONTAINER");
  const container = await home.waitForDownload("Album ñ.hcipher");
  expect(JSON.parse(nodeOpenContainer(container, "harbour lights").metadataJson)).toEqual(
    JSON.parse(folderMetadata("Album ñ")),
  );

  // Opened again with the program, the container restores the folder under a free name.
  await mkdir(join(home.downloads, "Album ñ"));
  await runInWindowSession(service, [join(home.downloads, "Album ñ.hcipher")]);
  await waitFor("the container in decryption", async () =>
    (await moduleTitle(driver)) === "DECRYPT FILE" ? true : undefined,
  );
  await app.typeInto("PROTECTION PASSWORD", "harbour lights");
  await app.press("DECRYPT & DOWNLOAD");
  await app.waitForText("result-name", "Album ñ");
  await app.press("DOWNLOAD FOLDER");
  const restored = join(home.downloads, "Album ñ (1)");
  await waitFor("the restored folder", async () =>
    (await readdir(home.downloads)).includes("Album ñ (1)") ? true : undefined,
  );
  expect(differences(album, restored)).toEqual([
    `Only in ${album}: link`,
    `Only in ${album}: pipe`,
  ]);
  // Nothing else was left in the download folder: no pending folder, no partial file.
  expect((await readdir(home.downloads)).sort()).toEqual(
    ["Album ñ", "Album ñ (1)", "Album ñ.hcipher"].sort(),
  );
  await session.closeApp(app, service);
});
