// The engine's one table of failures: every kind with its fixed English message, as
// docs/format.md lists them ("Failures"); native/src/harbor/engine_error.h holds the same table.

/**
 * What failed, for code to act on; the message beside it is what people read. Named after the
 * check that refused the input:
 * - `invalid-hex`: a hexadecimal text of odd length.
 * - `not-a-block`: a text with neither both markers nor a JSON form with three text members.
 * - `missing-metadata`: a block without its salt, IV or payload.
 * - `too-small`: a container shorter than its header.
 * - `bad-signature`: a container that does not start with the signature.
 * - `unsupported-version`: a container of a version this engine does not read.
 * - `metadata-too-large`: a container whose sealed metadata is over 1 MiB.
 * - `too-large`: a file larger than one container holds.
 * - `wrong-password-or-corrupt`: sealed data that does not open, or opens to malformed content;
 *   the cipher cannot tell a wrong password from damage, so neither can this kind.
 */
export type EngineErrorKind =
  | "invalid-hex"
  | "not-a-block"
  | "missing-metadata"
  | "too-small"
  | "bad-signature"
  | "unsupported-version"
  | "metadata-too-large"
  | "too-large"
  | "wrong-password-or-corrupt";

/** One row of the table: a kind and its message. `{N}` in a message stands for a number. */
export interface EngineFailure {
  readonly kind: EngineErrorKind;
  readonly message: string;
}

/** Every failure of the engine, written once; `wrong-password-or-corrupt` has one per format. */
export const ENGINE_FAILURES = {
  invalidHex: { kind: "invalid-hex", message: "Invalid hexadecimal format." },
  notABlock: {
    kind: "not-a-block",
    message: "The text block does not contain a valid Harbor Cipher signature or format.",
  },
  missingMetadata: {
    kind: "missing-metadata",
    message: "Crucial encryption metadata (Salt, IV, or Payload) is missing from the text.",
  },
  textOpenFailed: {
    kind: "wrong-password-or-corrupt",
    message: "Incorrect password or corrupt data. Decryption failed.",
  },
  tooSmall: {
    kind: "too-small",
    message: "The file is too small to be a valid Harbor Cipher file.",
  },
  badSignature: {
    kind: "bad-signature",
    message: "Invalid file signature. This file was not encrypted by Harbor Cipher.",
  },
  unsupportedVersion: { kind: "unsupported-version", message: "Unsupported file version: {N}" },
  metadataTooLarge: {
    kind: "metadata-too-large",
    message: "The file's metadata is larger than 1 MiB; no Harbor Cipher writer makes such a file.",
  },
  tooLarge: {
    kind: "too-large",
    message: "The file is too large: one container holds at most 68719476704 bytes.",
  },
  containerOpenFailed: {
    kind: "wrong-password-or-corrupt",
    message: "Incorrect password or corrupted file. Failed to decrypt the file.",
  },
} as const satisfies Record<string, EngineFailure>;

export type EngineFailureName = keyof typeof ENGINE_FAILURES;

/** The message of a failure, with `{N}` replaced by `number` where the message has it. */
export function failureMessage(name: EngineFailureName, number?: number): string {
  const { message } = ENGINE_FAILURES[name];
  return number === undefined ? message : message.replace("{N}", String(number));
}

/** A failure reported by the engine itself: its kind, and one of its fixed English messages. */
export class EngineError extends Error {
  override name = "EngineError";

  constructor(
    readonly kind: EngineErrorKind,
    message: string,
  ) {
    super(message);
  }

  /** The error of one row of the table; `number` fills its `{N}`. */
  static of(name: EngineFailureName, number?: number): EngineError {
    return new EngineError(ENGINE_FAILURES[name].kind, failureMessage(name, number));
  }
}
