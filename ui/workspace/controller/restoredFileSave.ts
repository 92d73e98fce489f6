import type { DecryptedFileResult } from "../../engine";

const containerExtension = ".hcipher";

export const unnamedRestoredFile = "restored-file";

/** What the download button of a restored file hands to the save step. */
export interface RestoredFileSave {
  readonly blob: Blob;
  readonly name: string;
}

/**
 * The name to offer when saving a restored file: its stored name, or, for a container that
 * stored none (another writer may leave it out), the container's own name without ".hcipher".
 */
export function restoredFileSaveName(storedName: string | undefined, containerName: string) {
  if (storedName) return storedName;
  const base = containerName.toLowerCase().endsWith(containerExtension)
    ? containerName.slice(0, -containerExtension.length)
    : containerName;
  return base || unnamedRestoredFile;
}

/**
 * The restored file as it goes to be saved: its bytes typed as plain octets whatever type the
 * container stored, so that a web view which fails to save it never shows it as a page inside
 * the application's origin. The result panel keeps the stored type.
 */
export function restoredFileSave(result: DecryptedFileResult, containerName: string) {
  return {
    // A slice shares the restored bytes rather than copying them.
    blob: result.fileBlob.slice(0, result.fileBlob.size, "application/octet-stream"),
    name: restoredFileSaveName(result.fileName, containerName),
  } satisfies RestoredFileSave;
}
