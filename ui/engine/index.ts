// The engine's one entry: the formats' operations, their layout constants and their failures.
export { deriveAesKey, IV_LENGTH, PBKDF2_ITERATIONS, SALT_LENGTH, TAG_LENGTH } from "./cipher";
export { bytesToHex, hexToBytes } from "./hex";
export {
  BEGIN_MARKER,
  decryptHexPayload,
  decryptTextBlock,
  encryptTextBlock,
  END_MARKER,
  type ArmoredTextBlock,
} from "./textBlock";
export {
  checkContainerHeader,
  CONTAINER_TYPE,
  decryptContainer,
  DEFAULT_CONTENT_TYPE,
  encryptFileToContainer,
  fileChanged,
  FORMAT_VERSION,
  HEADER_LENGTH,
  IV_OFFSET,
  METADATA_LENGTH_BYTES,
  MAX_INNER_PLAINTEXT,
  MAX_METADATA_LENGTH,
  openContainer,
  readContainer,
  readFileToSeal,
  SALT_OFFSET,
  sealInnerPlaintext,
  SIGNATURE,
  VERSION_OFFSET,
  type ContainerBytes,
  type ContainerMetadata,
  type DecryptedFileResult,
  type OpenedFile,
  type ReadProgress,
  type RestoredMetadata,
} from "./container";
export { savedFileName, shownText } from "./savedName";
export { analyzePasswordStrength, generatePassword, type PasswordStrength } from "./passwordTools";
export {
  ENGINE_FAILURES,
  EngineError,
  failureMessage,
  type EngineErrorKind,
  type EngineFailure,
  type EngineFailureName,
} from "./engineError";
