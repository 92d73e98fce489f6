// Packs PNG files into an Apple icon container.
//   npx tsx tools/icons/packIcns.ts <out.icns> <type>=<png> ...
import { readFileSync, writeFileSync } from "node:fs";
import { icnsTypes, packIcns, type IcnsType } from "./icns";

const [target, ...pairs] = process.argv.slice(2);
if (!target || pairs.length === 0) {
  console.error("usage: packIcns.ts <out.icns> <type>=<png> ...");
  process.exit(2);
}
const entries = pairs.map((pair): [IcnsType, Uint8Array] => {
  const [type, file] = pair.split("=", 2);
  if (!type || !file || !(type in icnsTypes)) throw new Error(`not a type=png pair: ${pair}`);
  return [type as IcnsType, readFileSync(file)];
});
writeFileSync(target, packIcns(entries));
