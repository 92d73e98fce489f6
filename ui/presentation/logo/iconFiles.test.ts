// The icon files in icons/ are generated from the emblem (tools/icons/generate.sh); these checks
// catch a stale or damaged set.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { emblemSvgDocument } from "../../../tools/icons/emblemSvg";
import { icnsTypes, readIcns } from "../../../tools/icons/icns";

const icon = (name: string) => readFileSync(resolve(import.meta.dirname, "../../../icons", name));
const pngSignature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

/** Width and height from a PNG's header chunk. */
function pngSize(png: Buffer): [number, number] {
  expect(png.subarray(0, 8).equals(pngSignature)).toBe(true);
  expect(png.toString("ascii", 12, 16)).toBe("IHDR");
  return [png.readUInt32BE(16), png.readUInt32BE(20)];
}

describe("icon files", () => {
  it("hold the emblem exactly as the page draws it", () => {
    expect(icon("emblem.svg").toString("utf8")).toBe(emblemSvgDocument(512));
  });

  it.each([
    ["32x32.png", 32],
    ["128x128.png", 128],
    ["128x128@2x.png", 256],
  ])("%s is a %i px square PNG", (name, edge) => {
    expect(pngSize(icon(name))).toEqual([edge, edge]);
  });

  it("icon.icns holds a PNG of the right size under each type", () => {
    const entries = readIcns(icon("icon.icns"));
    expect(entries.map(([type]) => type).sort()).toEqual(Object.keys(icnsTypes).sort());
    for (const [type, png] of entries) {
      const edge = icnsTypes[type as keyof typeof icnsTypes];
      expect(pngSize(png), type).toEqual([edge, edge]);
    }
  });

  it("icon.ico lists the sizes from 16 to 256 px, each inside the file", () => {
    const ico = icon("icon.ico");
    expect([ico.readUInt16LE(0), ico.readUInt16LE(2)]).toEqual([0, 1]);
    const count = ico.readUInt16LE(4);
    const edges = [];
    for (let index = 0; index < count; index++) {
      const entry = 6 + index * 16;
      // A width byte of 0 stands for 256.
      edges.push(ico[entry] || 256);
      const [length, offset] = [ico.readUInt32LE(entry + 8), ico.readUInt32LE(entry + 12)];
      expect(offset + length).toBeLessThanOrEqual(ico.length);
    }
    expect(edges).toEqual([16, 24, 32, 48, 64, 128, 256]);
  });

  it("the window icon is 32 × 32 straight RGBA, fully opaque", () => {
    const rgba = icon("window-icon-32.rgba");
    expect(rgba.length).toBe(32 * 32 * 4);
    for (let alpha = 3; alpha < rgba.length; alpha += 4) expect(rgba[alpha]).toBe(255);
  });
});
