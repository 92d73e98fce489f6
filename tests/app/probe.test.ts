// The probe build serves small pages in place of the user interface and reports, as downloads,
// what the page found: secure context, Web Cryptography, module scripts loaded cross-origin,
// the origin's headers, local storage across restarts, and how downloads are named.
import { createHash } from "node:crypto";
import { readdir, readFile, writeFile } from "node:fs/promises";
import { join, resolve } from "node:path";
import { expect, test } from "vitest";
import { probeBinary, regionsDiffer, shareOfPixels, waitFor, type AppHome } from "./harness";
import { useAppSession } from "./session";

const session = useAppSession();

/** Starts the probe and returns its window once the page has made its report. */
async function startProbe(home: AppHome): Promise<string> {
  session.launch({ binary: probeBinary, home });
  await home.waitForDownload("probe-report.json");
  return session.screen.waitForWindow("Harbor Cipher");
}

async function runProbe(home: AppHome, reportName: string): Promise<unknown> {
  const app = session.launch({ binary: probeBinary, home });
  const report = JSON.parse((await home.waitForDownload(reportName)).toString());
  await session.screen.pressKeys(await session.screen.waitForWindow("Harbor Cipher"), "ctrl+q");
  expect(await app.exited).toEqual({ code: 0, signal: null });
  await app.stop();
  return report;
}

test("the page's platform survives a restart and downloads are numbered", async () => {
  const home = await session.newHome();
  const expected = {
    origin: "hcipher://app",
    address: "hcipher://app/index.html",
    secureContext: true,
    sha256: createHash("sha256").update("abc").digest("hex"),
    aesRoundTrip: "harbor",
    privacy: {
      status: 200,
      type: "text/html",
      allowOrigin: "hcipher://app",
      title: "probe privacy",
    },
    bodyBackground: "rgb(2, 6, 23)",
  };

  expect(await runProbe(home, "probe-report.json")).toEqual({ ...expected, runs: 1 });
  expect(await runProbe(home, "probe-report (1).json")).toEqual({ ...expected, runs: 2 });

  // A name that tries to leave the download folder stays inside it.
  expect(await home.listDownloads()).toEqual([
    "escape-attempt (1).txt",
    "escape-attempt.txt",
    "probe-report (1).json",
    "probe-report.json",
  ]);
  expect((await readdir(home.home)).filter((name) => name.includes("escape"))).toEqual([]);
  expect((await readdir(home.root)).sort()).toEqual(["home", "runtime"]);
});

test("the page starts afresh when its content process dies", async () => {
  const home = await session.newHome();
  const app = session.launch({ binary: probeBinary, home });
  await home.waitForDownload("probe-report.json");
  const [webProcess] = await app.processesNamed("WebKitWebProc");
  expect(webProcess).toBeDefined();
  process.kill(webProcess!, "SIGKILL");

  // Reloaded in the same window: the probe runs again and reports a second time, at an address
  // that tells the page why it starts again.
  const report = JSON.parse((await home.waitForDownload("probe-report (1).json")).toString());
  expect(report).toMatchObject({
    runs: 2,
    secureContext: true,
    address: "hcipher://app/index.html?restarted",
  });
  expect(app.stderr()).not.toMatch(/^fatal:/m);
});

test("zoom shortcuts leave the page as it is", async () => {
  const { screen } = session;
  const id = await startProbe(await session.newHome());
  const area = await screen.windowGeometry(id);
  const settled = await waitFor("the page to settle", async () => {
    const first = await screen.screenshot();
    await new Promise((resolve) => setTimeout(resolve, 500));
    return regionsDiffer(first, await screen.screenshot(), area) ? undefined : first;
  });

  for (const keys of ["ctrl+plus", "ctrl+equal", "ctrl+minus", "ctrl+KP_Add"]) {
    await screen.pressKeys(id, keys);
  }
  // A zoom the keys started reaches the page before the key after them, and is drawn with it.
  await screen.pressKeys(id, "F9");
  const corner = { x: area.x + area.width - 3, y: area.y + area.height - 3, width: 1, height: 1 };
  const after = await waitFor("the page to take the keys", async () => {
    const shot = await screen.screenshot();
    return shareOfPixels(shot, (r, g, b) => r > 200 && g < 50 && b < 50, corner) === 1
      ? shot
      : undefined;
  });
  const aboveSentinel = { ...area, height: area.height - 100 };
  expect(regionsDiffer(settled, after, aboveSentinel)).toBe(false);
});

test("a file input opens the system's file dialog, which applies no type filter and tells the shell", async () => {
  const { screen } = session;
  const home = await session.newHome();
  // The input accepts ".txt" only; the dialog must not hold the page to that.
  const chosen = join(home.home, "photo.weird");
  await writeFile(chosen, "not a text file");
  const id = await startProbe(home);

  await screen.click(id, 300, 320); // the probe page's label for its file input
  await screen.chooseLocation(await screen.waitForWindow("Open"), chosen);

  const picked = JSON.parse((await home.waitForDownload("picked.json")).toString());
  // The shell knows the chosen file by a handle alone: no path reaches the page.
  expect(picked).toEqual([
    {
      name: "photo.weird",
      text: "not a text file",
      shell: {
        status: 200,
        members: ["handle", "name", "size", "type"],
        handle: true,
        type: "application/octet-stream",
      },
    },
  ]);
});

// A desktop with a portal that offers a file chooser shows the portal's dialog; the test above
// has none, and GTK's own dialog shows.
test("with a desktop portal, a file input asks the portal", async () => {
  const { screen } = session;
  const home = await session.newHome();
  const chosen = join(home.home, "from the portal.txt");
  await writeFile(chosen, "chosen in the portal");
  const asked = join(home.root, "portal-record");
  await writeFile(asked, "");
  const standIn = resolve(import.meta.dirname, "portalStandIn.py");
  session.launch({ binary: "/usr/bin/python3", args: [standIn, asked, chosen, probeBinary], home });
  await home.waitForDownload("probe-report.json");
  const id = await screen.waitForWindow("Harbor Cipher");

  await screen.click(id, 300, 320); // the probe page's label for its file input
  const [picked] = JSON.parse((await home.waitForDownload("picked.json")).toString());
  expect(picked).toMatchObject({ name: "from the portal.txt", text: "chosen in the portal" });
  expect(await readFile(asked, "utf8")).toBe("OpenFile Open\n");
});
