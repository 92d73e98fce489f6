export { deriveAesKey } from "./keys";
export { bytesToHex, hexToBytes } from "./hex";
export type { ArmoredTextBlock } from "./textBlockFormat";
export { encryptTextBlock } from "./textBlockWriter";
export { decryptTextBlock } from "./textBlockReader";
export { decryptHexPayload } from "./hexPayload";
export type { ContainerMetadata } from "./containerMetadata";
export type { ReadProgress } from "./blobReading";
export {
  encryptFileToContainer,
  readFileToSeal,
  sealInnerPlaintext,
  type ContainerBytes,
} from "./containerWriter";
export {
  decryptContainer,
  openContainerBytes,
  readContainer,
  type DecryptedFileResult,
  type OpenedFile,
  type RestoredMetadata,
} from "./containerReader";
export { CONTAINER_TYPE } from "./containerFormat";
export { analyzePasswordStrength, type PasswordStrength } from "./passwordStrength";
export { generatePassword } from "./passwordGenerator";
export { EngineError } from "./engineError";
