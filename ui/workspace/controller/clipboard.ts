import { copySecret } from "../shell/shellFiles";
import { servedByShell } from "../shell/shellOffers";

/** Writes plain text to the clipboard without waiting; a refused write goes unreported. */
export function writeClipboardText(text: string): void {
  try {
    navigator.clipboard.writeText(text).catch(() => {});
  } catch {
    // No clipboard in this context: nothing to report either.
  }
}

/**
 * Copies a secret, such as a decrypted text. In the window the shell copies it, marked for
 * clipboard managers and taken off the clipboard again after a while; a browser offers the page
 * no such thing, so there it is copied as any text.
 */
export function writeClipboardSecret(text: string): void {
  if (servedByShell()) copySecret(text);
  else writeClipboardText(text);
}
