import { spawnSync } from "node:child_process";
import { cp, mkdir, mkdtemp, readdir, readFile, rename, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join, relative, resolve } from "node:path";
import { gunzipSync } from "node:zlib";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { run } from "../app/harness/run";
import { useAppSession } from "../app/session";

const root = resolve(import.meta.dirname, "../..");
const build = join(root, "build");
const id = "app.harbor.harborcipher";
const env = { PATH: process.env.PATH ?? "/usr/bin:/bin", LANG: "C.UTF-8" };
// The one version: CMake's project() sets it, and whatever else states one follows.
const version = (await readFile(join(root, "CMakeLists.txt")))
  .toString()
  .match(/^project\(\w+ VERSION (\d+\.\d+\.\d+)\b/m)?.[1];

// Everything a user's system gets, relative to the prefix /usr.
const theme = "share/icons/hicolor";
const sizes = ["32x32", "48x48", "64x64", "128x128", "256x256", "512x512"];
const expectedFiles = [
  "bin/harbor-cipher",
  "bin/hcipher",
  `share/applications/${id}.desktop`,
  `share/metainfo/${id}.metainfo.xml`,
  `share/mime/packages/${id}.xml`,
  "share/man/man1/harbor-cipher.1.gz",
  "share/man/man1/hcipher.1.gz",
  "share/doc/harbor-cipher/changelog.gz",
  "share/doc/harbor-cipher/copyright",
  `${theme}/scalable/apps/${id}.svg`,
  `${theme}/scalable/mimetypes/application-x-harbor-cipher.svg`,
  ...sizes.flatMap((size) => [
    `${theme}/${size}/apps/${id}.png`,
    `${theme}/${size}/mimetypes/application-x-harbor-cipher.png`,
  ]),
].sort();

/**
 * The remarks of `appstreamcli validate` beyond the two it makes of metadata that is right: the
 * `<developer>` element, which AppStream 1.0 (Debian 13) asks for, is unknown to 0.16 (Debian 12);
 * and the project has no homepage yet.
 */
function appstreamRemarks(report: string): string[] {
  return [...report.matchAll(/^([EWIP]): [^:]+:[^:]+: (\S+)/gm)]
    .map(([, level, tag]) => `${level}: ${tag}`)
    .filter((remark) => !["I: unknown-tag", "W: url-homepage-missing"].includes(remark));
}

/** What `appstreamcli validate` says of `file` at its most exacting, whatever its verdict. */
function appstreamReport(file: string): string {
  return spawnSync("appstreamcli", ["validate", "--no-net", "--pedantic", file], {
    env,
  }).stdout.toString();
}

async function filesUnder(dir: string): Promise<string[]> {
  const entries = await readdir(dir, { recursive: true, withFileTypes: true });
  return entries
    .filter((entry) => !entry.isDirectory())
    .map((entry) => relative(dir, join(entry.parentPath, entry.name)))
    .sort();
}

let work: string;
let staged: string; // the prefix /usr of an install into a temporary DESTDIR
const installed = (path: string) => join(staged, path);

beforeAll(async () => {
  work = await mkdtemp(join(tmpdir(), "harbor-cipher-install-"));
  await run("cmake", ["--install", build, "--prefix", "/usr"], {
    ...env,
    DESTDIR: join(work, "destdir"),
  });
  staged = join(work, "destdir/usr");
});
afterAll(async () => {
  await rm(work, { recursive: true, force: true });
});

describe("an install into a temporary DESTDIR", () => {
  test("holds every file under the prefix, and nothing else", async () => {
    expect(await readdir(join(work, "destdir"))).toEqual(["usr"]);
    expect(await filesUnder(staged)).toEqual(expectedFiles);
  });

  test("its desktop entry and AppStream metadata validate without a remark", async () => {
    const entry = installed(`share/applications/${id}.desktop`);
    expect((await run("desktop-file-validate", [entry], env)).toString()).toBe("");
    const report = appstreamReport(installed(`share/metainfo/${id}.metainfo.xml`));
    expect(appstreamRemarks(report)).toEqual([]);
  });

  // The window makes no call that fortification can check; hcipher makes several.
  test.each([
    ["bin/harbor-cipher", false],
    ["bin/hcipher", true],
  ])("its %s is hardened as Debian builds its programs", async (program, fortified) => {
    const read = async (what: string) =>
      (await run("readelf", ["--wide", what, installed(program)], env)).toString();
    // A position-independent executable, its relocations bound at start and then read-only.
    expect(await read("--file-header")).toMatch(/^\s*Type:\s+DYN\b/m);
    expect(await read("--dynamic")).toMatch(/\(FLAGS_1\)\s+Flags:.*\bNOW\b.*\bPIE\b/);
    expect(await read("--program-headers")).toMatch(/\bGNU_RELRO\b/);
    // The failure paths of the stack protector and of the fortified calls are linked in.
    const symbols = await read("--dyn-syms");
    expect(symbols).toMatch(/\b__stack_chk_fail\b/);
    if (fortified) expect(symbols).toMatch(/\b__(?!stack_chk_fail)\w+_chk\b/);
  });

  const key = async (dir: string) => {
    await writeFile(join(dir, "key.txt"), "correct horse battery staple\n");
    return ["--passphrase-file", join(dir, "key.txt")];
  };

  test("its hcipher round-trips a file", async () => {
    const dir = join(work, "round-trip");
    await mkdir(join(dir, "out"), { recursive: true });
    const original = Buffer.from("ledger\n\u0000\u00ff".repeat(5000), "latin1");
    await writeFile(join(dir, "ledger.bin"), original);
    const hcipher = installed("bin/hcipher");
    const password = await key(dir);
    await run(hcipher, ["encrypt", ...password, join(dir, "ledger.bin")], env);
    const sealed = join(dir, "ledger.bin.hcipher");
    await run(hcipher, ["decrypt", ...password, "-o", join(dir, "out"), sealed], env);
    expect(await readFile(join(dir, "out/ledger.bin"))).toEqual(original);
  });

  test("its MIME package names a container by its name, and by its magic once renamed", async () => {
    const data = join(work, "data");
    await mkdir(join(data, "mime/packages"), { recursive: true });
    await cp(installed(`share/mime/packages/${id}.xml`), join(data, "mime/packages", `${id}.xml`));
    await run("update-mime-database", [join(data, "mime")], env);
    const lookup = {
      ...env,
      XDG_DATA_HOME: data,
      XDG_DATA_DIRS: "/usr/share",
      GIO_USE_VFS: "local",
    };
    const typeOf = async (path: string) =>
      (await run("gio", ["info", "-a", "standard::content-type", path], lookup))
        .toString()
        .match(/standard::content-type: (\S+)/)?.[1];

    const dir = join(work, "mime-files");
    await mkdir(dir);
    await writeFile(join(dir, "notes.txt"), "Meet at dawn.\n");
    await run(
      installed("bin/hcipher"),
      ["encrypt", ...(await key(dir)), join(dir, "notes.txt")],
      env,
    );
    expect(await typeOf(join(dir, "notes.txt.hcipher"))).toBe("application/x-harbor-cipher");
    await rename(join(dir, "notes.txt.hcipher"), join(dir, "sealed"));
    expect(await typeOf(join(dir, "sealed"))).toBe("application/x-harbor-cipher");
    // The magic is at the start only: the name further into a text does not count.
    await writeFile(join(dir, "letter"), "Dear reader,\nHARBORCIPHER later in the text.\n");
    expect(await typeOf(join(dir, "letter"))).toBe("text/plain");
  });
});

describe("the installed window", () => {
  const session = useAppSession();

  test("opens under the identifier and window class its desktop entry names", async () => {
    const entry = (await readFile(installed(`share/applications/${id}.desktop`))).toString();
    const wmClass = entry.match(/^StartupWMClass=(.+)$/m)?.[1];
    // Containers open in the window from the file manager, several files as one start.
    expect(entry).toMatch(/^Exec=harbor-cipher %F$/m);
    expect(entry).toMatch(/^MimeType=application\/x-harbor-cipher;$/m);

    session.launch({ binary: installed("bin/harbor-cipher"), home: await session.newHome() });
    const window = await session.screen.waitForWindow("Harbor Cipher");
    expect(await session.screen.windowProperty(window, "_GTK_APPLICATION_ID")).toContain(`"${id}"`);
    expect(await session.screen.windowProperty(window, "WM_CLASS")).toContain(`"${wmClass}"`);
  });
});

describe("the Debian package", () => {
  let out: string;
  let arch: string;
  let deb: string;
  beforeAll(async () => {
    out = join(work, "package");
    await run("cpack", ["--config", join(build, "CPackConfig.cmake"), "-B", out], env);
    arch = (await run("dpkg", ["--print-architecture"], env)).toString().trim();
    deb = join(out, `harbor-cipher_${version}_${arch}.deb`);
  });

  // The window's compiled-in version is checked by the shell's own tests.
  test("carries the project's version in its name and in everything that states one", async () => {
    expect(version).toBeDefined();
    expect((await readdir(out)).filter((name) => name.endsWith(".deb"))).toEqual([
      `harbor-cipher_${version}_${arch}.deb`,
    ]);
    expect((await run("dpkg-deb", ["--field", deb, "Version"], env)).toString().trim()).toBe(
      version,
    );
    expect((await run(installed("bin/hcipher"), ["--version"], env)).toString()).toBe(
      `hcipher ${version}\n`,
    );
    // The newest release comes first, in the store's metadata and in the changelog.
    const metainfo = (await readFile(installed(`share/metainfo/${id}.metainfo.xml`))).toString();
    expect(metainfo.match(/<release version="([^"]+)"/)?.[1]).toBe(version);
    const changelog = gunzipSync(await readFile(installed("share/doc/harbor-cipher/changelog.gz")));
    expect(changelog.toString().match(/^harbor-cipher \(([^)]+)\)/)?.[1]).toBe(version);
    expect(JSON.parse((await readFile(join(root, "package.json"))).toString()).version).toBe(
      version,
    );
  });

  // Debian's own checks of a binary package, at every level up to warnings.
  test("passes lintian without errors or warnings", async () => {
    const report = (await run("lintian", ["--fail-on", "none", deb], env)).toString();
    const findings = report.match(/^[EW]: .*$/gm) ?? [];
    // Lintian's one word on the metadata is that appstreamcli found something: judged above.
    const metadata = "W: harbor-cipher: appstream-metadata-validation-failed";
    expect(findings.filter((finding) => !finding.startsWith(metadata))).toEqual([]);
  });

  test("unpacks into the same tree as the install", async () => {
    const unpacked = join(work, "unpacked");
    await run("dpkg-deb", ["-x", deb, unpacked], env);
    expect(await readdir(unpacked)).toEqual(["usr"]);
    expect(await filesUnder(join(unpacked, "usr"))).toEqual(expectedFiles);
    expect(await readFile(join(unpacked, "usr/share/doc/harbor-cipher/copyright"))).toEqual(
      await readFile(join(root, "packaging/copyright")),
    );
  });

  test("depends on the web engine and OpenSSL, and describes itself", async () => {
    const field = async (name: string) =>
      (await run("dpkg-deb", ["--field", deb, name], env)).toString().trim();
    const depends = await field("Depends");
    expect(depends).toMatch(/\blibwebkitgtk-6\.0-4\b/);
    // Debian 13 renamed it libssl3t64.
    expect(depends).toMatch(/\blibssl3(t64)?\b/);
    expect(await field("Section")).toBe("utils");
    expect(await field("Maintainer")).toMatch(/<.+@.+>/);
    expect(await field("Description")).toMatch(/\.hcipher/);
  });
});
