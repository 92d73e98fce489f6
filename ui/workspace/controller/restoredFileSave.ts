import { savedFileName } from "../../engine";
import type { RestoredFile, ResultSave } from "./producedFile";

const containerExtension = ".hcipher";

export const unnamedRestoredFile = "restored-file";

/**
 * The name a restored file is saved under, and so shown under: its stored name, or, for a
 * container that stored none (another writer may leave it out), the container's own name without
 * ".hcipher"; either made a plain file name by the one rule every save follows.
 */
export function restoredFileSaveName(storedName: string | undefined, containerName: string) {
  // An empty stored name is still a stored name, saved as every program saves it.
  if (storedName !== undefined) return savedFileName(storedName);
  const base = containerName.toLowerCase().endsWith(containerExtension)
    ? containerName.slice(0, -containerExtension.length)
    : containerName;
  return savedFileName(base || unnamedRestoredFile);
}

/** The restored file as it goes to be saved, under the name it is offered with. */
export function restoredFileSave(result: RestoredFile, containerName: string): ResultSave {
  return { file: result.file, name: restoredFileSaveName(result.fileName, containerName) };
}
