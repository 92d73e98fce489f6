/**
 * Reads back the PNG files the icon generator writes: 8-bit samples, not interlaced, grey, grey
 * with alpha, RGB or RGBA.
 */
import { inflateSync } from "node:zlib";

const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const channelsOfColourType: Partial<Record<number, number>> = { 0: 1, 2: 3, 4: 2, 6: 4 };

export interface PngImage {
  width: number;
  height: number;
  /** Straight RGBA, rows from top to bottom; opaque where the file has no alpha. */
  rgba: Buffer;
}

/** Width and height from the header chunk; throws when the file is no PNG. */
export function pngSize(png: Uint8Array): [number, number] {
  const bytes = Buffer.from(png);
  if (!bytes.subarray(0, 8).equals(signature) || bytes.toString("ascii", 12, 16) !== "IHDR") {
    throw new Error("not a PNG file");
  }
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

export function readPng(png: Uint8Array): PngImage {
  const bytes = Buffer.from(png);
  const [width, height] = pngSize(bytes);
  const channels = channelsOfColourType[bytes[25]];
  if (bytes[24] !== 8 || channels === undefined || bytes[28] !== 0) {
    throw new Error("not an 8-bit, non-interlaced grey or colour PNG");
  }
  const data: Buffer[] = [];
  for (let at = 8; at + 8 <= bytes.length; at += 12 + bytes.readUInt32BE(at)) {
    const length = bytes.readUInt32BE(at);
    if (bytes.toString("ascii", at + 4, at + 8) === "IDAT") {
      data.push(bytes.subarray(at + 8, at + 8 + length));
    }
  }
  const filtered = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let row = 0; row < height; row++) {
    const filter = filtered[row * (stride + 1)];
    for (let i = 0; i < stride; i++) {
      const at = row * stride + i;
      const left = i >= channels ? pixels[at - channels] : 0;
      const up = row > 0 ? pixels[at - stride] : 0;
      const upLeft = row > 0 && i >= channels ? pixels[at - stride - channels] : 0;
      pixels[at] = filtered[row * (stride + 1) + 1 + i] + predict(filter, left, up, upLeft);
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let pixel = 0; pixel < width * height; pixel++) {
    const samples = pixels.subarray(pixel * channels, (pixel + 1) * channels);
    const colour = channels >= 3 ? [...samples.subarray(0, 3)] : [0, 0, 0].fill(samples[0]);
    rgba.set([...colour, channels % 2 === 0 ? samples[channels - 1] : 255], pixel * 4);
  }
  return { width, height, rgba };
}

/** The value each of PNG's five row filters adds back to a byte. */
function predict(filter: number, left: number, up: number, upLeft: number): number {
  switch (filter) {
    case 0:
      return 0;
    case 1:
      return left;
    case 2:
      return up;
    case 3:
      return (left + up) >> 1;
    case 4: {
      const estimate = left + up - upLeft;
      const [toLeft, toUp, toUpLeft] = [left, up, upLeft].map((v) => Math.abs(estimate - v));
      if (toLeft <= toUp && toLeft <= toUpLeft) return left;
      return toUp <= toUpLeft ? up : upLeft;
    }
    default:
      throw new Error(`unknown PNG row filter ${filter}`);
  }
}
