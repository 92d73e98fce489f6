// Rewrites the shared vectors: npx tsx tests/vectors/generate.ts
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { buildVectors } from "./buildVectors";

const directory = import.meta.dirname;
const { files, index } = buildVectors();
for (const [name, bytes] of files) writeFileSync(join(directory, name), bytes);
writeFileSync(join(directory, "index.json"), `${JSON.stringify(index, null, 2)}\n`);
console.log(`wrote ${files.size} vector files and index.json`);
