// The icon files in icons/ are generated from the emblem (tools/icons/generate.sh); these checks
// catch a stale or damaged set.
import { readdirSync, readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { emblemSvgDocument } from "../../../tools/icons/emblemSvg";
import { icnsTypes, readIcns } from "../../../tools/icons/icns";
import { pngSize, readPng } from "../../../tools/icons/png";

const root = resolve(import.meta.dirname, "../../..");
const icon = (name: string) => readFileSync(resolve(root, "icons", name));

/** The edge in pixels that an icon's file name gives: "128x128@2x.png" is 256. */
function edgeInName(name: string): number {
  const [, edge, scale] = /(\d+)x\1(@2x)?\.png$/.exec(name) ?? [];
  return Number(edge) * (scale ? 2 : 1);
}

/** A pixel edge from a BMP or PNG image inside an ICO file. */
function icoImageEdges(image: Buffer): [number, number] {
  if (image.readUInt32LE(0) === 40) {
    // A bitmap's header gives the height of its colour and mask rows together.
    return [image.readInt32LE(4), image.readInt32LE(8) / 2];
  }
  return pngSize(image);
}

describe("icon files", () => {
  it("hold the emblem exactly as the page draws it", () => {
    expect(icon("emblem.svg").toString("utf8")).toBe(emblemSvgDocument(512));
  });

  it.each(["32x32.png", "128x128.png", "128x128@2x.png"])(
    "%s is a square PNG of the edge its name gives, and the theme's icon of that edge",
    (name) => {
      const edge = edgeInName(name);
      expect(pngSize(icon(name))).toEqual([edge, edge]);
      const themed = `hicolor/${edge}x${edge}/apps`;
      const [installed] = readdirSync(resolve(root, "icons", themed));
      expect(icon(`${themed}/${installed}`).equals(icon(name))).toBe(true);
    },
  );

  it("the theme's icons are square PNGs of the edge their folder names", () => {
    const theme = readdirSync(resolve(root, "icons/hicolor"), {
      recursive: true,
      encoding: "utf8",
    });
    const pngs = theme.filter((path) => path.endsWith(".png"));
    expect(pngs).not.toEqual([]);
    for (const path of pngs) {
      const edge = Number(/^(\d+)x\1\//.exec(path)?.[1]);
      expect(pngSize(icon(`hicolor/${path}`)), path).toEqual([edge, edge]);
    }
  });

  it("icon.icns holds a PNG of the right size under each type", () => {
    const entries = readIcns(icon("icon.icns"));
    expect(entries.map(([type]) => type).sort()).toEqual(Object.keys(icnsTypes).sort());
    for (const [type, png] of entries) {
      const edge = icnsTypes[type as keyof typeof icnsTypes];
      expect(pngSize(png), type).toEqual([edge, edge]);
    }
  });

  it("icon.ico holds square images of the sizes its directory lists, the icns ones among them", () => {
    const ico = icon("icon.ico");
    expect([ico.readUInt16LE(0), ico.readUInt16LE(2)]).toEqual([0, 1]);
    const edges = [];
    for (let index = 0; index < ico.readUInt16LE(4); index++) {
      const entry = 6 + index * 16;
      // A width or height byte of 0 stands for 256.
      const edge = ico[entry] || 256;
      expect(ico[entry + 1] || 256).toBe(edge);
      const [length, offset] = [ico.readUInt32LE(entry + 8), ico.readUInt32LE(entry + 12)];
      expect(offset + length).toBeLessThanOrEqual(ico.length);
      expect(icoImageEdges(ico.subarray(offset, offset + length))).toEqual([edge, edge]);
      edges.push(edge);
    }
    expect(edges).toEqual([...new Set(edges)].sort((a, b) => a - b));
    // Every size the Apple container has up to the 256 px an ICO entry can name.
    const icnsEdges = Object.values(icnsTypes).filter((edge) => edge <= 256);
    expect(edges).toEqual(expect.arrayContaining(icnsEdges));
    expect([edges[0], edges.at(-1)]).toEqual([Math.min(...icnsEdges), Math.max(...icnsEdges)]);
  });

  it("the window icon is the package PNG of the edge the shell compiles in, as opaque RGBA", () => {
    const shellHeader = readFileSync(resolve(root, "shell/src/core/window_icon.h"), "utf8");
    const edge = Number(/kWindowIconSize = (\d+);/.exec(shellHeader)?.[1]);
    const rgba = icon(`window-icon-${edge}.rgba`);
    expect(rgba.length).toBe(edge * edge * 4);
    for (let alpha = 3; alpha < rgba.length; alpha += 4) expect(rgba[alpha]).toBe(255);
    const png = readPng(icon(`${edge}x${edge}.png`));
    expect([png.width, png.height]).toEqual([edge, edge]);
    expect(rgba.equals(png.rgba)).toBe(true);
  });
});
