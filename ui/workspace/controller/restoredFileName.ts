const containerExtension = ".hcipher";

export const unnamedRestoredFile = "restored-file";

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
