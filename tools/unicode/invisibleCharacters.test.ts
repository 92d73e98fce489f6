import { readFileSync } from "node:fs";
import { expect, it } from "vitest";
import { invisibleRanges as pageTable } from "../../ui/engine/invisibleCharacters";
import { invisibleRanges, tableFiles } from "./invisibleCharacters";

// Both tables are what the generator makes of the Unicode data on this machine.
it("holds in both engines every character Unicode says shows as nothing", () => {
  const expected = invisibleRanges();
  expect(pageTable).toEqual(expected);
  const native = [
    ...readFileSync(tableFiles.cpp, "utf8").matchAll(/\{(0x[0-9A-F]+), (0x[0-9A-F]+)\}/g),
  ];
  expect(native.map(([, first, last]) => [Number(first), Number(last)])).toEqual(expected);
});
