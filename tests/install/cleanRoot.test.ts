import { spawn } from "node:child_process";
import { mkdir, mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { afterAll, beforeAll, expect, test } from "vitest";
import { showsThePage, waitFor } from "../app/harness";
import { GiveUp, run } from "../app/harness/run";
import { useAppSession } from "../app/session";

// The package as a user of this machine's release installs it: into a root of that release with
// nothing else installed, its dependencies fetched by apt from Debian's archive. `make
// test-install` makes the root (build/clean-<release>/root); each run installs into a layer over
// it that is thrown away, so the root stays clean.

const root = resolve(import.meta.dirname, "../..");
const build = join(root, "build");
const env = { PATH: process.env.PATH ?? "/usr/bin:/bin", LANG: "C.UTF-8" };
const release = (await readFile("/etc/os-release", "utf8")).match(/^VERSION_CODENAME=(\w+)/m)?.[1];
const cleanRoot = join(build, `clean-${release}`);
const session = useAppSession();

let work: string;
let deb: string;
beforeAll(async () => {
  work = await mkdtemp(join(tmpdir(), "harbor-cipher-clean-root-"));
  await run("cpack", ["--config", join(build, "CPackConfig.cmake"), "-B", join(work, "deb")], env);
  const name = (await run("bash", ["-c", `ls ${join(work, "deb")}/*.deb`], env)).toString().trim();
  deb = name.slice(name.lastIndexOf("/") + 1);
  // apt keeps what it fetched here, so a later run fetches nothing.
  await mkdir(join(cleanRoot, "archives/partial"), { recursive: true });
});
afterAll(async () => {
  await rm(work, { recursive: true, force: true });
});

/** Runs `script` as root inside a throw-away layer over the clean root; resolves with its output. */
function inCleanRoot(script: string, bus: string): Promise<{ code: number | null; out: string }> {
  const child = spawn(
    join(root, "tools/debian-root"),
    [
      "enter",
      ...["--layer", join(work, "layer")],
      ...["--bind", `${join(work, "deb")}:/package`],
      ...["--bind", `${join(cleanRoot, "archives")}:/var/cache/apt/archives`],
      ...["--bind", "/tmp/.X11-unix:/tmp/.X11-unix"],
      // At the same path inside, so that the addresses the bus hands out hold there too.
      ...["--bind", `${bus}:${bus}`],
      join(cleanRoot, "root"),
      ...["bash", "-euc", script],
    ],
    { env, stdio: ["ignore", "pipe", "pipe"] },
  );
  let out = "";
  child.stdout.on("data", (chunk: Buffer) => (out += chunk.toString()));
  child.stderr.on("data", (chunk: Buffer) => (out += chunk.toString()));
  return new Promise((done) => child.once("exit", (code) => done({ code, out })));
}

test(
  "installs with apt into a clean root of this release, and its programs start there",
  { timeout: 900_000 },
  async () => {
    expect(release).toBeDefined();
    // The desktop's session bus, which every desktop session has and the root alone has not;
    // what it starts (the accessibility bus) keeps its sockets beside it.
    const busDir = join(work, "bus");
    await mkdir(busDir);
    const bus = spawn(
      "dbus-daemon",
      ["--session", "--nofork", `--address=unix:path=${join(busDir, "socket")}`],
      { env: { ...env, HOME: busDir, XDG_RUNTIME_DIR: busDir }, stdio: "ignore" },
    );
    try {
      const id = "app.harbor.harborcipher";
      const installing = inCleanRoot(
        `apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends /package/${deb} >/dev/null
        echo "version: $(hcipher --version)"
        grep '^Exec=' /usr/share/applications/${id}.desktop
        # The desktop entry's program, started as the desktop starts it.
        program=$(sed -n 's/^Exec=\\([^ ]*\\).*/\\1/p' /usr/share/applications/${id}.desktop)
        DISPLAY=${session.screen.display} DBUS_SESSION_BUS_ADDRESS=unix:path=${busDir}/socket \\
          HOME=/root XDG_RUNTIME_DIR=/tmp "$(command -v "$program")"`,
        busDir,
      );
      let ended: { code: number | null; out: string } | undefined;
      void installing.then((result) => (ended = result));
      const window = await waitFor(
        "the installed window",
        async () => {
          if (ended) throw new GiveUp(`the root's command ended with ${ended.code}: ${ended.out}`);
          return session.screen.waitForWindow("Harbor Cipher", 1_000).catch(() => undefined);
        },
        600_000,
        1_000,
      );
      await waitFor("the page to paint", async () => {
        const frame = await session.screen.windowGeometry(window);
        return showsThePage(await session.screen.screenshot(), frame) ? true : undefined;
      });
      await session.screen.pressKeys(window, "ctrl+q");
      const { code, out } = await installing;
      expect(code, out).toBe(0);
      const version = JSON.parse(await readFile(join(root, "package.json"), "utf8")).version;
      expect(out).toContain(`version: hcipher ${version}\n`);
      expect(out).toMatch(/^Exec=harbor-cipher %F$/m);
    } finally {
      bus.kill();
    }
  },
);
