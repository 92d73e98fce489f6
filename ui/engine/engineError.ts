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
  | "wrong-password-or-corrupt";

/** A failure reported by the engine itself: its kind, and one of its fixed English messages. */
export class EngineError extends Error {
  override name = "EngineError";

  constructor(
    readonly kind: EngineErrorKind,
    message: string,
  ) {
    super(message);
  }
}
