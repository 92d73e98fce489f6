import { en } from "./en";
import { es } from "./es";

/**
 * The texts that are the same whatever the interface language: the status messages, the log
 * entries and the notifications, which stay as they were written, and a few fixed words on the
 * screens. Where a language's table holds the same words, they are read from that table.
 */
export const fixedTexts = {
  // Screens.
  binaryType: "Binary",
  statusBarCipher: "Authenticated AES-256-GCM",
  statusBarKeyDerivation: (iterations: number) => `PBKDF2 SHA-256 (${iterations / 1000}k iter)`,
  footerStandard: "W3C SubtleCrypto Standard",

  // Status and log.
  statusReady: en.statusReady,
  logStartup: "Harbor Cipher cryptographic engine initialized locally.",
  logRestarted:
    "Page restarted: the previous page ran out of memory or other resources. Files already saved were not affected.",
  memoryShortage: (file: string, needed: string, available: string) =>
    `The file is too large to handle in the memory available: ${file} would need about ${needed}; ${available} is available.`,

  // Taking a file into a file module: its name and size.
  logFileDroppedToEncrypt: (name: string, kilobytes: string) =>
    `File selected for encryption: ${name} (${kilobytes} KB)`,
  logFileChosenToEncrypt: (name: string, kilobytes: string) =>
    `File selected: ${name} (${kilobytes} KB)`,
  logFileDroppedToDecrypt: (name: string, kilobytes: string) =>
    `File loaded for decryption: ${name} (${kilobytes} KB)`,
  logContainerChosen: (name: string, kilobytes: string) =>
    `Loaded .hcipher container: ${name} (${kilobytes} KB)`,

  // Saving a produced file.
  logDownloadFailed: (reason: string) => `Download failed: ${reason}`,
  logShareFailed: (reason: string) => `Share failed: ${reason}`,
  logShared: (name: string) => `Shared file via system sheet: ${name}`,
  toastShared: (name: string) => `Compartido: ${name}`,
  logDownloadStarted: (name: string) => `Download started for file: ${name}`,
  toastDownloadStarted: (name: string) => `${es.downloadStarted}: ${name}`,
};
