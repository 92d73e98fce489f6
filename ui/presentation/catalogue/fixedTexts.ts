import { en } from "./en";
import { es } from "./es";

function containerDecrypted(container: string, original: string): string {
  return `Container "${container}" decrypted successfully. Original file: ${original}`;
}

/**
 * The texts that are the same whatever the interface language: the status messages, the log
 * entries and the notifications (English, but for the two Spanish notifications), which a switch
 * of language leaves as they are, and a few fixed words on the screens. Where a language's table
 * holds the same words, they are read from that table rather than written twice.
 */
export const fixedTexts = {
  // Screens.
  binaryType: "Binary",
  customLogoAlt: "Custom Logo",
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

  // Text encryption.
  textEncryptNoText: "Encryption cancelled: No text to encrypt.",
  textEncryptNoPassword: "Encryption cancelled: You must enter a password.",
  textEncryptedStatus: "Text encrypted successfully. The block is mathematically armored.",
  textEncryptedLog: "Text encrypted successfully using AES-256-GCM.",
  textEncryptFailedStatus: (reason: string) => `Encryption failed: ${reason || "Unknown error"}`,
  textEncryptFailedLog: (reason: string) => `Text encryption error: ${reason}`,
  textEncryptReset: "Text encryption form reset.",
  textPasswordGenerated: "Secure password auto-generated for text encryption.",
  ciphertextCopied: en.copiedCipher,

  // Text decryption.
  textDecryptNoBlock: "Decryption cancelled: No ciphertext block provided.",
  textDecryptNoPassword: "Decryption cancelled: You must enter the password.",
  textDecryptedStatus: "Text decrypted and restored successfully. Integrity guaranteed.",
  textDecryptedLog: "Text ciphertext decrypted and validated successfully.",
  textDecryptFailedStatus:
    "Decryption failed. Verify that the password is correct and the block is complete.",
  textDecryptFailedLog: (reason: string) =>
    `Error decrypting text: ${reason || "Incorrect password or corrupt block"}`,
  ciphertextImported: (name: string) => `Ciphertext loaded from file: ${name}`,
  textDecryptReset: "Text decryption form reset.",
  plaintextCopied: en.copiedDecrypted,

  // File encryption.
  fileEncryptNoFile: "Encryption cancelled: Select a file first.",
  fileEncryptNoPassword: "Encryption cancelled: Enter a protection password.",
  fileEncryptStarted: (name: string) => `Starting compression and encryption of "${name}"...`,
  fileEncryptedStatus: "File encrypted successfully. Use the Download Container button to save it.",
  fileEncryptedLog: (name: string, container: string) =>
    `File "${name}" encrypted successfully into "${container}".`,
  fileEncryptFailedStatus: (reason: string) =>
    `File encryption failed: ${reason || "Unknown error"}`,
  fileEncryptFailedLog: (reason: string) => `File encryption error: ${reason}`,
  folderLeftOut: (folder: string, paths: readonly string[]) =>
    `Left out of "${folder}" (links and special files): ${paths.join(", ")}`,
  fileEncryptCancelled: "File encryption cancelled.",
  fileEncryptReset: "File encryption form reset.",
  filePasswordGenerated: "Secure password auto-generated for file encryption.",

  // File decryption.
  fileDecryptNoFile: "Decryption cancelled: Select a protected (.hcipher) file first.",
  fileDecryptNoPassword: "Decryption cancelled: Enter the decryption password.",
  fileDecryptStarted: (container: string) =>
    `Opening secure container and deriving keys for "${container}"...`,
  fileDecryptedStatus: "Container decrypted successfully. Use the Download File button to save it.",
  fileDecryptedLog: (container: string, storedName: string) =>
    containerDecrypted(container, `"${storedName}"`),
  fileDecryptedUnnamedLog: (container: string, offeredName: string) =>
    containerDecrypted(container, `name not stored, offered as "${offeredName}"`),
  fileDecryptFailedStatus:
    "Incorrect password or corrupt container. Metadata could not be recovered.",
  fileDecryptFailedLog: (reason: string) =>
    `File decryption error: ${reason || "Invalid key or violated integrity"}`,
  fileDecryptCancelled: "File decryption cancelled.",
  fileDecryptReset: "File decryption form reset.",

  // Taking a file into a file module: its name and size.
  logFileDroppedToEncrypt: (name: string, kilobytes: string) =>
    `File selected for encryption: ${name} (${kilobytes} KB)`,
  logFileChosenToEncrypt: (name: string, kilobytes: string) =>
    `File selected: ${name} (${kilobytes} KB)`,
  logFileDroppedToDecrypt: (name: string, kilobytes: string) =>
    `File loaded for decryption: ${name} (${kilobytes} KB)`,
  logContainerChosen: (name: string, kilobytes: string) =>
    `Loaded .hcipher container: ${name} (${kilobytes} KB)`,

  // The window's shell, as the reason of a failed file operation or save.
  shellAnswerMalformed: (address: string) => `Malformed answer from the window at ${address}`,
  shellJobStopped: "The window stopped the operation.",

  // Saving a produced file.
  logDownloadFailed: (reason: string) => `Download failed: ${reason}`,
  logShareFailed: (reason: string) => `Share failed: ${reason}`,
  logShared: (name: string) => `Shared file via system sheet: ${name}`,
  toastShared: (name: string) => `Compartido: ${name}`,
  logDownloadStarted: (name: string) => `Download started for file: ${name}`,
  toastDownloadStarted: (name: string) => `${es.downloadStarted}: ${name}`,
};
