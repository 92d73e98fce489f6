// Writes the page's crystal emblem as a standalone SVG file.
//   npx tsx tools/icons/writeEmblemSvg.tsx <out.svg>
import { writeFileSync } from "node:fs";
import { emblemSvgDocument } from "./emblemSvg";

const [target] = process.argv.slice(2);
if (!target) {
  console.error("usage: writeEmblemSvg.tsx <out.svg>");
  process.exit(2);
}
writeFileSync(target, emblemSvgDocument(512));
