import { extname } from "node:path";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { useBuiltPage } from "./builtPage";

const built = useBuiltPage();

/** The package's file names say the script: `jetbrains-mono-cyrillic-ext-400-normal-<hash>.woff2`. */
const scriptOf = (file: string) =>
  /-((?:cyrillic|greek|latin|vietnamese)(?:-ext)?)-\d+-normal-/.exec(file)?.[1];

/** Opens the workspace, noting the name of every font file it asks for from its first request. */
async function openWatchingFonts(): Promise<{ page: Page; fetched: string[] }> {
  const fetched: string[] = [];
  const page = await built.open(1280, 900, async (page) => {
    page.on("request", (request) => {
      if (request.resourceType() === "font") fetched.push(new URL(request.url()).pathname);
    });
  });
  return { page, fetched };
}

/** What the DevTools protocol tells of a node of the document, shadow trees included. */
interface DomNode {
  nodeId: number;
  attributes?: string[];
  children?: DomNode[];
  shadowRoots?: DomNode[];
}

/**
 * The fonts Chromium drew an element's text with, by their own family names, and whether each
 * was a web font; for a text field, of the text typed into it (its editor in its shadow tree).
 */
async function fontsDrawing(page: Page, selector: string) {
  const cdp = await page.context().newCDPSession(page);
  try {
    await cdp.send("DOM.enable");
    await cdp.send("CSS.enable");
    const { root } = (await cdp.send("DOM.getDocument", { depth: -1, pierce: true })) as {
      root: DomNode;
    };
    const { nodeId } = await cdp.send("DOM.querySelector", { nodeId: root.nodeId, selector });
    const find = (node: DomNode): DomNode | undefined =>
      node.nodeId === nodeId
        ? node
        : [...(node.children ?? []), ...(node.shadowRoots ?? [])].map(find).find(Boolean);
    const element = find(root)!;
    const editor = element.shadowRoots?.[0]?.children?.find(
      (child) => !child.attributes?.includes("pseudo"),
    );
    const { fonts } = await cdp.send("CSS.getPlatformFontsForNode", {
      nodeId: (editor ?? element).nodeId,
    });
    return fonts.map((font) => [font.familyName, font.isCustomFont]);
  } finally {
    await cdp.detach();
  }
}

describe("the workspace's faces", () => {
  it("declares each weight of each family as WOFF2 alone, one face a script with its range", async () => {
    const { page } = await openWatchingFonts();
    const faces = await page.evaluate(() =>
      [...document.styleSheets]
        .flatMap((sheet) => [...sheet.cssRules])
        .filter((rule): rule is CSSFontFaceRule => rule instanceof CSSFontFaceRule)
        .map(({ style }) => ({
          face: [
            style.getPropertyValue("font-family").replaceAll('"', ""),
            style.getPropertyValue("font-weight"),
            style.getPropertyValue("font-style"),
          ].join(" "),
          src: style.getPropertyValue("src"),
          range: style.getPropertyValue("unicode-range"),
        })),
    );

    const scripts: Record<string, string[]> = {};
    for (const { face, src, range } of faces) {
      expect(src).toMatch(/^url\("[^"]+\.woff2"\) format\("woff2"\)$/);
      expect(range).not.toBe("");
      (scripts[face] ??= []).push(scriptOf(src)!);
    }
    const offered = (family: string, weights: number[], scripts: string[]) =>
      weights.map((weight) => [`${family} ${weight} normal`, scripts]);
    const latin = ["latin", "latin-ext", "vietnamese"];
    expect(
      Object.fromEntries(Object.entries(scripts).map(([face, list]) => [face, list.sort()])),
    ).toEqual(
      Object.fromEntries([
        ...offered("Orbitron", [400, 500, 700, 900], ["latin"]),
        ...offered("Space Grotesk", [300, 400, 500, 600, 700], latin),
        ...offered(
          "JetBrains Mono",
          [400, 500, 600],
          ["cyrillic", "cyrillic-ext", "greek", ...latin],
        ),
      ]),
    );
  });

  it("fetches only the Latin files for its own text, in English and in Spanish", async () => {
    const { page, fetched } = await openWatchingFonts();
    await page.getByRole("button", { name: "ES", exact: true }).click();
    await page.getByRole("group", { name: "Idioma" }).waitFor();
    await page.evaluate(() => document.fonts.ready);
    expect(fetched.length).toBeGreaterThan(0);
    expect(new Set(fetched.map((file) => `${scriptOf(file)} ${extname(file)}`))).toEqual(
      new Set(["latin .woff2"]),
    );
  });

  const samples = {
    cyrillic: "Съешь же ещё этих мягких булок",
    greek: "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία",
    vietnamese: "Tiếng Việt có dấu",
    "latin-ext": "Zażółć gęślą jaźń",
  };
  // Typed text is drawn in the mono face; the sans face draws the page's own text.
  const places = {
    "the plaintext field": "#plaintext-to-encrypt",
    "body text": "main > p[data-font-sample]",
  };
  const cases = [
    ...(["cyrillic", "greek", "vietnamese", "latin-ext"] as const).map((script) => ({
      script,
      place: "the plaintext field" as const,
      family: "JetBrains Mono",
    })),
    ...(["vietnamese", "latin-ext"] as const).map((script) => ({
      script,
      place: "body text" as const,
      family: "Space Grotesk",
    })),
  ];
  it.each(cases)(
    "draws $script text in $place with $family, fetching that script's file only then",
    async ({ script, place, family }) => {
      const { page, fetched } = await openWatchingFonts();
      const ofScript = () => fetched.filter((file) => scriptOf(file) === script);
      expect(ofScript()).toEqual([]);

      if (place === "the plaintext field") {
        await page.locator(places[place]).fill(samples[script]);
      } else {
        await page.evaluate((text) => {
          const sample = Object.assign(document.createElement("p"), { textContent: text });
          sample.dataset["fontSample"] = "";
          document.querySelector("main")!.append(sample);
        }, samples[script]);
      }
      // Every glyph from the one face; a font's own name may add its weight ("Space Grotesk Light").
      await expect
        .poll(() => fontsDrawing(page, places[place]), { timeout: 10_000 })
        .toEqual([[expect.stringMatching(new RegExp(`^${family}`)), true]]);
      const slug = family.toLowerCase().replace(" ", "-");
      expect(ofScript()).toEqual([
        expect.stringMatching(new RegExp(`^/assets/${slug}-${script}-\\d+-normal-[^/]+\\.woff2$`)),
      ]);
      expect(fetched.filter((file) => extname(file) !== ".woff2")).toEqual([]);
    },
  );
});
