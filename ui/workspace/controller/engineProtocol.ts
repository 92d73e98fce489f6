import type { DecryptedFileResult } from "../../engine";

/** What the page asks of the file engine's worker: one operation, then the worker is ended. */
export type FileEngineRequest =
  | { readonly operation: "encrypt"; readonly file: File; readonly password: string }
  | { readonly operation: "decrypt"; readonly file: Blob; readonly password: string };

/** A failure as it crosses to the page: enough to rebuild the same message and text form. */
export interface ReportedError {
  readonly name: string;
  readonly message: string;
}

/**
 * The worker's replies: "ready" once its script has run, so that a worker that cannot start is
 * told apart from an operation that failed; then the outcome.
 */
export type FileEngineReply =
  | { readonly kind: "ready" }
  | { readonly kind: "done"; readonly value: Blob | DecryptedFileResult }
  | { readonly kind: "failed"; readonly error: ReportedError };
