/** Writes plain text to the clipboard without waiting; a refused write goes unreported. */
export function writeClipboardText(text: string): void {
  try {
    navigator.clipboard.writeText(text).catch(() => {});
  } catch {
    // No clipboard in this context: nothing to report either.
  }
}
