// The figures a benchmark keeps for the table of releases (bench/releases.ts): when
// BENCH_FIGURES names a file, each benchmark adds its figures there as one JSON line.
import { appendFileSync, existsSync, readFileSync } from "node:fs";

export type Figures = Record<string, string>;

export function keepFigures(bench: string, figures: Figures): void {
  const file = process.env.BENCH_FIGURES;
  if (file) appendFileSync(file, `${JSON.stringify({ bench, figures })}\n`);
}

/**
 * The figures kept in `file`, each named "<bench>: <figure>", in the order they were kept; none
 * where no benchmark kept any there.
 */
export function readFigures(file: string): Map<string, string> {
  const figures = new Map<string, string>();
  if (!existsSync(file)) return figures;
  for (const line of readFileSync(file, "utf8").split("\n").filter(Boolean)) {
    const { bench, figures: kept } = JSON.parse(line) as { bench: string; figures: Figures };
    for (const [name, value] of Object.entries(kept)) figures.set(`${bench}: ${name}`, value);
  }
  return figures;
}
