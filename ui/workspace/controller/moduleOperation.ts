import type { AddLog, LogType, OperationProgress, SecurityStatus } from "../../model/types";
import type { LongJobEnd } from "../shell/shellFiles";
import { delay } from "./delay";

/** What every module operation writes besides its own module's state. */
export interface OperationServices {
  readonly addLog: AddLog;
  readonly setSecurityStatus: (status: SecurityStatus) => void;
  readonly setStatusMessage: (message: string) => void;
  /** Shown by the status monitor while a large file is worked on. */
  readonly setOperationProgress: (progress: OperationProgress | null) => void;
  /** Told when a long file operation in the window's shell ends. */
  readonly noticeLongJobEnd: (end: LongJobEnd) => void;
}

/** A log entry an operation writes as it ends. */
export interface LogLine {
  readonly type: LogType;
  readonly message: string;
}

/** The status line and log entries that end an operation. */
export interface OperationOutcome {
  readonly statusMessage: string;
  /** The one entry, of the status's type; or several, each of its own, as a batch writes them. */
  readonly log: string | readonly LogLine[];
  /** The status, when not the one the answer gives: a batch in which a file failed ends in error. */
  readonly status?: SecurityStatus;
}

export interface ModuleOperation<T> {
  /** Input tests in order: the message of the first missing input is logged and nothing else happens. */
  readonly refusals: ReadonlyArray<readonly [missing: boolean, message: string]>;
  readonly setBusy: (busy: boolean) => void;
  /** Module changes made as the operation starts, after the status turns idle. */
  readonly begin?: () => void;
  readonly waitMs: number;
  /**
   * Whether the engine starts as the wait begins rather than after it: reading a large file
   * takes seconds the wait can cover. Either way the outcome is reported, and the result
   * stored, only once the wait is over.
   */
  readonly workDuringWait?: boolean;
  /** The engine call, on the inputs captured when the operation was started. */
  readonly work: () => Promise<T>;
  /** Stores the result into the module that started the operation. */
  readonly succeed: (result: T) => OperationOutcome;
  readonly fail: (error: unknown) => OperationOutcome;
  /**
   * For an operation the user can stop: once `signal` aborts, the engine's failure is the stop,
   * reported with the status idle and `log` as its status message and information entry.
   */
  readonly cancellation?: { readonly signal: AbortSignal; readonly log: string };
}

/** The error's own message, or the empty text when it carries none. */
export function errorMessage(error: unknown): string {
  if (typeof error === "object" && error !== null && "message" in error) {
    const { message } = error as { message: unknown };
    if (typeof message === "string") return message;
  }
  return "";
}

/** The error's message, or its own text form when the message is empty. */
export function errorText(error: unknown): string {
  return errorMessage(error) || String(error);
}

/** What the engine answered, held until the operation reports it. */
type Answer<T> = { result: T } | { error: unknown } | { cancelled: string };

async function answerOf<T>(operation: ModuleOperation<T>): Promise<Answer<T>> {
  try {
    return { result: await operation.work() };
  } catch (error) {
    const { cancellation } = operation;
    return cancellation?.signal.aborted ? { cancelled: cancellation.log } : { error };
  }
}

function conclusion<T>(
  operation: ModuleOperation<T>,
  answer: Answer<T>,
): [SecurityStatus, OperationOutcome] {
  if ("cancelled" in answer)
    return ["idle", { statusMessage: answer.cancelled, log: answer.cancelled }];
  if ("error" in answer) return ["error", operation.fail(answer.error)];
  try {
    return ["secure", operation.succeed(answer.result)];
  } catch (error) {
    return ["error", operation.fail(error)];
  }
}

const logTypes: Readonly<Record<SecurityStatus, LogType>> = {
  secure: "success",
  error: "error",
  idle: "info",
};

/**
 * The one pattern of every module operation: test the inputs, mark the module busy, turn the
 * status idle, wait, call the engine, then report success, failure or a stop. No failure
 * escapes, and the busy mark is cleared in every case.
 */
export async function runModuleOperation<T>(
  services: OperationServices,
  operation: ModuleOperation<T>,
): Promise<void> {
  const refusal = operation.refusals.find(([missing]) => missing);
  if (refusal) {
    services.addLog("error", refusal[1]);
    return;
  }
  operation.setBusy(true);
  services.setSecurityStatus("idle");
  operation.begin?.();
  try {
    const early = operation.workDuringWait ? answerOf(operation) : null;
    await delay(operation.waitMs);
    const [answered, outcome] = conclusion(operation, await (early ?? answerOf(operation)));
    const status = outcome.status ?? answered;
    services.setSecurityStatus(status);
    services.setStatusMessage(outcome.statusMessage);
    const { log } = outcome;
    const entries = typeof log === "string" ? [{ type: logTypes[status], message: log }] : log;
    for (const { type, message } of entries) services.addLog(type, message);
  } finally {
    operation.setBusy(false);
  }
}
