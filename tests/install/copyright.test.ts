import { readFile } from "node:fs/promises";
import { join, resolve } from "node:path";
import { describe, expect, test } from "vitest";

// The package's copyright file, in Debian's machine-readable format: the project's licence and
// the licence of everything bundled into the programs.
const root = resolve(import.meta.dirname, "../..");
const text = async (path: string) => (await readFile(join(root, path))).toString();

type Paragraph = Map<string, string>;

/** The paragraphs of a DEP-5 file: fields by name, continuation lines joined with line feeds. */
function paragraphs(file: string): Paragraph[] {
  return file
    .trim()
    .split(/\n\s*\n/)
    .map((block) => {
      const fields: Paragraph = new Map();
      let last = "";
      for (const line of block.split("\n")) {
        if (/^\s/.test(line)) {
          fields.set(last, `${fields.get(last)}\n${line.trim()}`);
        } else {
          const colon = line.indexOf(":");
          expect(colon, `a field line: ${line}`).toBeGreaterThan(0);
          last = line.slice(0, colon);
          fields.set(last, line.slice(colon + 1).trim());
        }
      }
      return fields;
    });
}

/** The short names a License field combines ("ISC and Expat"), from its first line. */
const licenceNames = (field: string) => field.split("\n")[0].split(/\s+(?:and|or)\s+/);

// npm's SPDX names against Debian's: DEP-5 calls the MIT licence Expat.
const debianName = (spdx: string) => (spdx === "MIT" ? "Expat" : spdx);

const copyright = paragraphs(await text("packaging/copyright"));
const [header, ...rest] = copyright;
const files = rest.filter((paragraph) => paragraph.has("Files"));
const licences = rest.filter((paragraph) => !paragraph.has("Files"));

describe("the package's copyright file", () => {
  test("is in the machine-readable format, every stanza complete", () => {
    expect(header.get("Format")).toBe(
      "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
    );
    expect(header.get("Upstream-Name")).toBe("Harbor Cipher");
    expect(files.length).toBeGreaterThan(0);
    for (const paragraph of files) {
      expect(paragraph.get("Copyright"), paragraph.get("Files")).toBeTruthy();
      expect(paragraph.get("License"), paragraph.get("Files")).toBeTruthy();
    }
    // Each licence named is given once with its text, and each licence given is named.
    const given = licences.map((paragraph) => paragraph.get("License") ?? "");
    for (const licence of given) expect(licence.split("\n").length).toBeGreaterThan(5);
    const names = given.map((licence) => licence.split("\n")[0]);
    expect(new Set(names).size).toBe(names.length);
    const named = new Set(files.flatMap((paragraph) => licenceNames(paragraph.get("License")!)));
    expect(new Set(names)).toEqual(named);
  });

  test("licenses the project under Apache 2.0, as the repository and the metadata do", async () => {
    expect(files[0].get("Files")).toBe("*");
    expect(files[0].get("License")).toBe("Apache-2.0");
    const apache = licences.find((paragraph) => paragraph.get("License")?.startsWith("Apache-2.0"));
    expect(apache?.get("License")).toContain("/usr/share/common-licenses/Apache-2.0");
    expect(await text("LICENSE")).toBe(
      (await readFile("/usr/share/common-licenses/Apache-2.0")).toString(),
    );
    expect(JSON.parse(await text("package.json")).license).toBe("Apache-2.0");
    const metainfo = await text("packaging/app.harbor.harborcipher.metainfo.xml");
    expect(metainfo).toMatch(/<project_license>Apache-2\.0<\/project_license>/);
    expect(metainfo).toMatch(/<metadata_license>CC0-1\.0<\/metadata_license>/);
  });

  // What the page is built from beside its own code: the packages its dependencies pull in at
  // run time, fonts included, as the lock file records them (development tools are marked).
  test("credits every package the page bundles, under the licence the package declares", async () => {
    const lock = JSON.parse(await text("package-lock.json")) as {
      packages: Record<string, { dev?: boolean; devOptional?: boolean; license?: string }>;
    };
    const locked = Object.entries(lock.packages).filter(([path]) => path !== "");
    const bundled = locked.filter(([, entry]) => !entry.dev && !entry.devOptional);
    expect(bundled.length).toBeGreaterThan(0);

    const credited = new Map<string, string[]>();
    for (const paragraph of files) {
      for (const pattern of paragraph.get("Files")!.split(/\s+/)) {
        const match = pattern.match(/^(node_modules\/.+)\/\*$/);
        if (match) credited.set(match[1], licenceNames(paragraph.get("License")!));
      }
    }
    for (const [path, entry] of bundled) {
      expect(credited.get(path) ?? [], `${path} (${entry.license})`).toContain(
        debianName(entry.license ?? "no licence declared"),
      );
    }
    // A credit outlives no package: each one names a package the lock file still holds.
    const lockedPaths = new Set(locked.map(([path]) => path));
    for (const path of credited.keys()) expect(lockedPaths, path).toContain(path);
  });
});
