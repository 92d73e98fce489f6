import {
  decryptTextBlock,
  encryptTextBlock,
  EngineError,
  openContainer,
  sealInnerPlaintext,
  type EngineErrorKind,
} from "../../engine";

/**
 * The engine operations that run in a background worker, each as the worker calls it and as
 * the page calls it itself where no worker can start. File operations take bytes the page has
 * read: in this web engine a worker's blob reads pass through the page's thread and are slower.
 */
const engineOperations = {
  sealFile: sealInnerPlaintext,
  openFile: openContainer,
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
    readonly args: Parameters<(typeof engineOperations)[K]>;
  };
}[EngineOperation];

/** Runs a request's operation on the calling thread. */
export function runEngineRequest(request: EngineRequest): Promise<unknown> {
  const operation = engineOperations[request.operation] as (
    ...args: EngineRequest["args"]
  ) => Promise<unknown>;
  return operation(...request.args);
}

/**
 * The buffers of the byte arrays in a request's arguments or a result, so that a file's bytes
 * move between the page and the worker rather than being copied: they would be held twice.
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

/**
 * A failure as it crosses to the page: enough to rebuild the same message and text form, and
 * for the engine's own failures the same kind.
 */
export interface ReportedError {
  readonly name: string;
  readonly message: string;
  readonly kind?: EngineErrorKind;
}

/** What the worker sends of a failure; errors themselves do not cross with their class. */
export function reportedError(error: unknown): ReportedError {
  if (error instanceof EngineError) {
    return { name: error.name, message: error.message, kind: error.kind };
  }
  if (error instanceof Error || error instanceof DOMException)
    return { name: error.name, message: error.message };
  return { name: "Error", message: String(error) };
}

/** The failure the page raises for a reported one: an engine failure again where it was one. */
export function rebuiltError(error: ReportedError): Error {
  if (error.kind !== undefined) return new EngineError(error.kind, error.message);
  return Object.assign(new Error(error.message), { name: error.name });
}

/**
 * The worker's replies: "ready" once its script has run, so that a worker that cannot start is
 * told apart from an operation that failed; then the outcome.
 */
export type EngineReply =
  | { readonly kind: "ready" }
  | { readonly kind: "done"; readonly value: unknown }
  | { readonly kind: "failed"; readonly error: ReportedError };
