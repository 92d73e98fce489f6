// Prints the figures that benchmarks kept on several releases side by side, one row a figure.
// Run as `npx tsx bench/releases.ts "Debian 12=FILE" "Debian 13=FILE"`, each FILE written by
// benchmarks run with BENCH_FIGURES=FILE on that release.
import { readFigures } from "./lib/figures";

const releases = process.argv.slice(2).map((argument) => {
  const [label, file] = argument.split("=") as [string, string];
  return { label, figures: readFigures(file) };
});
const names = [...new Set(releases.flatMap(({ figures }) => [...figures.keys()]))];
const rows = [
  ["", ...releases.map(({ label }) => label)],
  ...names.map((name) => [name, ...releases.map(({ figures }) => figures.get(name) ?? "-")]),
];
const widths = rows[0]!.map((_, column) => Math.max(...rows.map((row) => row[column]!.length)));
for (const row of rows) {
  console.log(
    row
      .map((cell, column) => cell.padEnd(widths[column]!))
      .join("  ")
      .trimEnd(),
  );
}
