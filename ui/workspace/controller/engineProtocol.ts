import {
  decryptTextBlock,
  encryptTextBlock,
  openContainerBytes,
  sealFileToContainerBytes,
  type ReadProgress,
} from "../../engine";

/**
 * The engine operations that run in a background worker, each as the worker calls it and as
 * the page calls it itself where no worker can start. File operations report how much of the
 * file they have read.
 */
const engineOperations = {
  encryptFile: sealFileToContainerBytes,
  decryptFile: openContainerBytes,
  encryptText: encryptTextBlock,
  decryptText: decryptTextBlock,
};

export type EngineOperation = keyof typeof engineOperations;

export type EngineResult<K extends EngineOperation> = Awaited<
  ReturnType<(typeof engineOperations)[K]>
>;

/** What the page asks of the engine's worker: one operation, then the worker is ended. */
export type EngineRequest = {
  [K in EngineOperation]: {
    readonly operation: K;
    readonly args: Parameters<(typeof engineOperations)[K]> extends [...infer Inputs, ReadProgress?]
      ? Readonly<Inputs>
      : Parameters<(typeof engineOperations)[K]>;
  };
}[EngineOperation];

/** Runs a request's operation on the calling thread. */
export function runEngineRequest(
  request: EngineRequest,
  onProgress: ReadProgress,
): Promise<unknown> {
  const operation = engineOperations[request.operation] as (
    ...args: [...EngineRequest["args"], ReadProgress]
  ) => Promise<unknown>;
  return operation(...request.args, onProgress);
}

/**
 * The buffers of a result's byte arrays, so that the result moves to the page rather than
 * being copied: a file's bytes would otherwise be held twice.
 */
export function transferablesOf(value: unknown): ArrayBuffer[] {
  const buffers = new Set<ArrayBuffer>();
  const members = Array.isArray(value)
    ? value
    : typeof value === "object" && value !== null
      ? Object.values(value)
      : [];
  for (const member of members) {
    if (ArrayBuffer.isView(member) && member.buffer instanceof ArrayBuffer)
      buffers.add(member.buffer);
  }
  return [...buffers];
}

/** A failure as it crosses to the page: enough to rebuild the same message and text form. */
export interface ReportedError {
  readonly name: string;
  readonly message: string;
}

/**
 * The worker's replies: "ready" once its script has run, so that a worker that cannot start is
 * told apart from an operation that failed; progress while a file is read; then the outcome.
 */
export type EngineReply =
  | { readonly kind: "ready" }
  | { readonly kind: "progress"; readonly read: number; readonly total: number }
  | { readonly kind: "done"; readonly value: unknown }
  | { readonly kind: "failed"; readonly error: ReportedError };
