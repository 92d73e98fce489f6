// How the window saves what the page hands it when a save cannot end well: a full download folder
// is reported with its real reason, and a window killed in the middle of a save leaves nothing
// that the next window does not sweep away.
import { execFile } from "node:child_process";
import { readdir } from "node:fs/promises";
import { promisify } from "node:util";
import { expect, test } from "vitest";
import { waitFor } from "../app/harness";
import { useDrivenSession } from "./drivenSession";
import type { WorkspaceWindow } from "./workspacePage";

const session = useDrivenSession();
const mebibyte = 1024 * 1024;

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
  const mount = promisify(execFile);
  // A file system of 1 MiB over the download folder (needs root, as the CI machine has).
  const mounted = await mount("mount", ["-t", "tmpfs", "-o", "size=1m", "tmpfs", home.downloads])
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
    await mount("umount", [home.downloads]);
  }
});
