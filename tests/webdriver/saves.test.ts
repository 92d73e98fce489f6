// How the window saves what the page hands it when a save cannot end well: a full download folder
// is reported with its real reason, and a window killed in the middle of a save leaves nothing
// that the next window does not sweep away.
import { execFile, spawn } from "node:child_process";
import { mkdir, mkdtemp, readdir, readFile, rm, stat, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { promisify } from "node:util";
import { expect, test } from "vitest";
import { waitFor } from "../app/harness";
import { mountExfat } from "../exfatStick";
import { useDrivenSession } from "./drivenSession";
import type { WorkspaceWindow } from "./workspacePage";

const session = useDrivenSession();
const mebibyte = 1024 * 1024;
const pendingName = /^\.harbor-cipher-.+\.part$/;
const exec = promisify(execFile);

/** Hands the shell a download of `bytes` zero bytes, as the page's own saves do: a Blob link. */
function saveFromPage(app: WorkspaceWindow, name: string, bytes: number): Promise<unknown> {
  return app.driver.executeScript(
    `const link = document.createElement("a");
     link.href = URL.createObjectURL(new Blob([new Uint8Array(arguments[1])]));
     link.download = arguments[0];
     document.body.append(link);
     link.click();
     link.remove();`,
    name,
    bytes,
  );
}

test("a save into a full download folder is reported with the reason, and leaves nothing", async ({
  skip,
}) => {
  const { home, service } = await session.newHome();
  // A file system of 1 MiB over the download folder (needs root, as the CI machine has).
  const mounted = await exec("mount", ["-t", "tmpfs", "-o", "size=1m", "tmpfs", home.downloads])
    .then(() => true)
    .catch((error: Error) => {
      console.warn(`skipped: cannot mount a small file system here (${error.message.trim()})`);
      return false;
    });
  skip(!mounted, "mounting a small file system needs root");
  try {
    const app = await session.openApp(service);
    await saveFromPage(app, "large.bin", 4 * mebibyte);
    const reported = await waitFor(
      "the failure to be reported",
      async () => service.processes.stderr().match(/^“large\.bin” was not saved\. .*$/m)?.[0],
    );
    expect(reported).toBe("“large.bin” was not saved. No space left on device");
    expect(await readdir(home.downloads)).toEqual([]);
    await session.closeApp(app, service);
  } finally {
    await service.processes.stop();
    await exec("umount", [home.downloads]);
  }
});

test("a save onto a file system that keeps no modes waits in a private folder, and says so", async ({
  skip,
}) => {
  const { home, service } = await session.newHome();
  const stick = mountExfat(join(home.root, "exfat.img"), home.downloads);
  skip(stick.skipped !== undefined, stick.skipped);
  try {
    const app = await session.openApp(service);
    const staging = join(home.root, "runtime", "harbor-cipher");
    await saveFromPage(app, "archive.tar", 4 * mebibyte);
    // Without an exclusive rename there, an empty file holds the name for a moment first.
    await waitFor("the whole save", async () =>
      (await stat(join(home.downloads, "archive.tar")).catch(() => undefined))?.size ===
      4 * mebibyte
        ? true
        : undefined,
    );
    expect(await readdir(home.downloads)).toEqual(["archive.tar"]);
    // It was written in the runtime folder, which only its owner may enter, and left nothing.
    expect((await stat(staging)).mode & 0o777).toBe(0o700);
    expect(await readdir(staging)).toEqual([]);
    expect(service.processes.stderr()).toContain(
      `${home.downloads} cannot keep files private: the result waits in a private folder until it is complete, and the saved file will be readable by other users there.\n`,
    );
    await session.closeApp(app, service);
  } finally {
    await service.processes.stop();
    stick.unmount();
  }
});

test("without user folders, saves go to Downloads in the home, made as the user makes folders", async () => {
  const { home, service } = await session.newHome();
  // A desktop whose user folders were never set up: no user-dirs.dirs and no Downloads yet.
  await rm(join(home.home, ".config", "user-dirs.dirs"));
  await rm(home.downloads, { recursive: true });
  try {
    const app = await session.openApp(service);
    await saveFromPage(app, "notes.bin", 1024);
    const saved = await waitFor("the save", async () =>
      (await stat(join(home.downloads, "notes.bin")).catch(() => undefined))?.size === 1024
        ? true
        : undefined,
    );
    expect(saved).toBe(true);
    // The window inherits this process's umask, as any program the user starts.
    const mask = Number.parseInt(
      /^Umask:\s+(\d+)$/m.exec(await readFile("/proc/self/status", "utf8"))![1]!,
      8,
    );
    expect((await stat(home.downloads)).mode & 0o777).toBe(0o777 & ~mask);
    // Nothing in the working folder the window was started from, the home.
    expect((await readdir(home.home)).filter((name) => !name.startsWith("."))).toEqual([
      "Downloads",
    ]);
    await session.closeApp(app, service);
  } finally {
    await service.processes.stop();
  }
});

test("a window killed while saving leaves a private folder that the next window sweeps, sparing a held one", async () => {
  const { home, service } = await session.newHome();
  const { downloads } = home;
  // What another window still saving holds: a pending folder it keeps locked.
  const heldName = ".harbor-cipher-held.part";
  const held = join(downloads, heldName);
  await mkdir(held, { mode: 0o700 });
  await writeFile(join(held, "file"), "another window's save");
  // The lock lives as long as the process that holds the folder open, which the test ends. It
  // waits for the lock: the test's own tries hold it for a moment.
  const holder = spawn("sh", ["-c", 'exec 9<"$1"; flock 9 && exec sleep 600', "sh", held], {
    stdio: "ignore",
  });
  try {
    await waitFor("the other window's lock", () =>
      exec("flock", ["--nonblock", held, "true"]).then(
        () => undefined,
        () => true,
      ),
    );

    const app = await session.openApp(service);
    await saveFromPage(app, "archive.tar", 400 * mebibyte);
    // Killed once its save has written something.
    const killed = await waitFor(
      "the save to be under way",
      async () => {
        for (const name of await readdir(downloads)) {
          if (!pendingName.test(name) || name === heldName) continue;
          const inside = await readdir(join(downloads, name)).catch(() => []);
          for (const file of inside) {
            if ((await stat(join(downloads, name, file))).size > 0) return name;
          }
        }
        return undefined;
      },
      30_000,
      20,
    );
    await session.killApp(app, service);

    // Everything the killed save wrote is inside its own folder, which only its user can enter.
    expect((await readdir(downloads)).sort()).toEqual([heldName, killed].sort());
    expect((await stat(join(downloads, killed))).mode & 0o777).toBe(0o700);
    // What an older version killed while saving left: a hidden file that nothing holds.
    await writeFile(join(downloads, ".harbor-cipher-4242.part"), "an earlier save");

    const next = await session.openApp(service);
    expect(await readdir(downloads)).toEqual([heldName]);
    expect((await readFile(join(held, "file"))).toString()).toBe("another window's save");
    await session.closeApp(next, service);
  } finally {
    holder.kill();
  }
});

/**
 * A desktop whose file manager is the stand-in: on the session bus, or only as the handler of
 * folders, which the window falls back to. Returns the environment that gives it to the window,
 * and what the stand-in was asked.
 */
async function fileManagerDesktop(root: string, onTheBus: boolean) {
  const standIn = resolve(import.meta.dirname, "fileManagerStandIn.py");
  const asked = join(root, "file-manager-calls");
  const share = join(root, "desktop-share");
  if (onTheBus) {
    await mkdir(join(share, "dbus-1/services"), { recursive: true });
    await writeFile(
      join(share, "dbus-1/services/org.freedesktop.FileManager1.service"),
      `[D-BUS Service]\nName=org.freedesktop.FileManager1\nExec=/usr/bin/python3 ${standIn} bus ${asked}\n`,
    );
  }
  await mkdir(join(share, "applications"), { recursive: true });
  await writeFile(
    join(share, "applications/folder-stand-in.desktop"),
    `[Desktop Entry]\nType=Application\nName=Folders\nMimeType=inode/directory;\n` +
      `Exec=/usr/bin/python3 ${standIn} open ${asked} %u\n`,
  );
  await writeFile(
    join(share, "applications/mimeapps.list"),
    "[Default Applications]\ninode/directory=folder-stand-in.desktop\n",
  );
  return {
    env: { XDG_DATA_DIRS: `${share}:/usr/share` },
    asked: async () => (await readFile(asked, "utf8").catch(() => "")).trim().split("\n"),
  };
}

test.each([
  ["the file manager on the session bus selects the saved file", true],
  ["without a file manager on the bus, the download folder opens", false],
])("Show in Files after a save: %s", async (_, onTheBus) => {
  const root = await mkdtemp(join(tmpdir(), "hc-show-"));
  try {
    const desktop = await fileManagerDesktop(root, onTheBus);
    const { home, service } = await session.newHome(undefined, desktop.env);
    const app = await session.openApp(service);
    const picked = join(home.root, "tide chart.txt");
    await writeFile(picked, "high water at 06:12");
    await app.runFileModule("ENCRYPT FILE", picked, "tide chart 42");
    await app.waitForStatus(
      "File encrypted successfully. Use the Download Container button to save it.",
    );
    await app.press("DOWNLOAD CONTAINER");
    await home.waitForDownload("tide chart.txt.hcipher");
    await app.press("DOWNLOAD CONTAINER");
    await home.waitForDownload("tide chart (1).txt.hcipher");

    await app.press("Show in Files");
    const uri = (name: string) => pathToFileURL(join(home.downloads, name)).href;
    const expected = onTheBus
      ? `ShowItems ${uri("tide chart (1).txt.hcipher")}`
      : `open ${pathToFileURL(home.downloads).href}`;
    expect(
      await waitFor("the file manager to be asked", async () => {
        const asked = await desktop.asked();
        return asked.includes(expected) ? asked : undefined;
      }),
    ).toEqual([expected]);
    await session.closeApp(app, service);
  } finally {
    await rm(root, { recursive: true, force: true });
  }
});
