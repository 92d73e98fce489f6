import type { SavableFile } from "../../controller/blobDownload";
import { ShellResult } from "../../shell/shellFiles";
import type { FileRow } from "../../controller/useFileModuleOperation";
import type { ResultPanelRow } from "./FileResultPanel";

/** Hands a result to the save step under a name; settles once it is saved or refused. */
export type SaveFile = (file: SavableFile, name: string) => Promise<void>;

type Produced<Result> = Extract<FileRow<Result>, { save: unknown }>;

/**
 * The panel's rows of a module's results: a failed file by its own name with its failure, a
 * result as `shown` presents it, saved through `save` under its save name.
 */
export function resultPanelRows<Result>(
  rows: readonly FileRow<Result>[],
  save: SaveFile,
  shown: (
    row: Produced<Result>,
    several: boolean,
  ) => { name: string; detail?: string; caption: string },
): ResultPanelRow[] {
  const several = rows.length > 1;
  return rows.map((row) => {
    if ("failure" in row) return { name: row.source, failure: row.failure };
    const { caption, ...lines } = shown(row, several);
    return { ...lines, save: { caption, run: () => void save(row.save.file, row.save.name) } };
  });
}

/**
 * Where the results went, once one of them was saved in the window: the file manager opened at
 * the first saved, beside which a batch's others were saved too.
 */
export function showSavedResult<Result>(
  rows: readonly FileRow<Result>[],
  caption: string,
): { caption: string; run: () => void } | undefined {
  for (const row of rows) {
    if ("save" in row && row.save.file instanceof ShellResult && row.save.file.savedOnce) {
      const saved = row.save.file;
      return { caption, run: () => saved.show() };
    }
  }
  return undefined;
}

/** Saves every result, one after another, as each row's own button would. */
export function saveEveryResult<Result>(rows: readonly FileRow<Result>[], save: SaveFile) {
  return async () => {
    for (const row of rows) if ("save" in row) await save(row.save.file, row.save.name);
  };
}
