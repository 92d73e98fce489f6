import { mkdir, mkdtemp, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { waitFor } from "./run";

/** A throw-away home for one or more runs of the program: its own XDG folders and downloads. */
export interface AppHome {
  root: string;
  home: string;
  /** The folder named as XDG_DOWNLOAD_DIR, where the program saves downloads. */
  downloads: string;
  /** The environment that points the program at this home (no DISPLAY). */
  env: Record<string, string>;
  listDownloads(): Promise<string[]>;
  /**
   * Waits until `name` is in the download folder and returns its content. The program writes a
   * save under a hidden name and gives it its real name only once it is complete.
   */
  waitForDownload(name: string, timeoutMs?: number): Promise<Buffer>;
  remove(): Promise<void>;
}

export interface HomeOptions {
  /**
   * Whether the desktop asks programs for less motion (GTK's animations off), as the window tests
   * do: the page's endless decorations would otherwise keep a core of a two-core machine busy.
   */
  reducedMotion?: boolean;
}

export async function createAppHome({ reducedMotion = false }: HomeOptions = {}): Promise<AppHome> {
  const root = await mkdtemp(join(tmpdir(), "harbor-cipher-app-"));
  const home = join(root, "home");
  const downloads = join(home, "Downloads");
  const config = join(home, ".config");
  const runtime = join(root, "runtime");
  await mkdir(downloads, { recursive: true });
  await mkdir(config, { recursive: true });
  await mkdir(runtime, { mode: 0o700 });
  await writeFile(join(config, "user-dirs.dirs"), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  if (reducedMotion) {
    await mkdir(join(config, "gtk-4.0"));
    await writeFile(
      join(config, "gtk-4.0/settings.ini"),
      "[Settings]\ngtk-enable-animations=false\n",
    );
  }

  const env: Record<string, string> = {
    PATH: process.env.PATH ?? "/usr/bin:/bin",
    HOME: home,
    XDG_CONFIG_HOME: config,
    XDG_DATA_HOME: join(home, ".local/share"),
    XDG_CACHE_HOME: join(home, ".cache"),
    XDG_RUNTIME_DIR: runtime,
    LANG: "C.UTF-8",
    // No accessibility bus in a test session.
    NO_AT_BRIDGE: "1",
    GTK_A11Y: "none",
  };

  return {
    root,
    home,
    downloads,
    env,
    listDownloads: async () => (await readdir(downloads)).sort(),
    waitForDownload: (name, timeoutMs = 30_000) =>
      waitFor(
        `the download "${name}"`,
        async () => {
          return readFile(join(downloads, name)).catch(() => undefined);
        },
        timeoutMs,
      ),
    remove: () => rm(root, { recursive: true, force: true }),
  };
}
