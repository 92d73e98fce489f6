// In the window, the file modules hand their files to the shell's native engine, which reads and
// writes them on disk itself: the page asks it over its own origin and holds only handles, job
// ids and sizes. A plain browser has no such shell, and the page's own engine does the work.
import { DEFAULT_CONTENT_TYPE, fileChanged } from "../../engine";
import type { FileSource, ModuleFile, ShellFile } from "../../model/types";
import { fixedTexts } from "../../presentation/catalogue";
import { followShellWork, type ShowProgress } from "../controller/fileProgress";
import { delay } from "../controller/delay";
import { servedByShell } from "./shellOffers";

// The web view keeps a request body in memory whole; a piece at a time keeps that bounded.
export const uploadPieceBytes = 16 * 1024 * 1024;
const pollIntervalMs = 150;
const idPattern = /^[0-9a-f]{32}$/;

type Answer = Readonly<Record<string, unknown>>;

/**
 * The file the page's own engine works on, or null when the shell does: in the window every file
 * goes to the shell, the page's own files by upload.
 */
export function pageEngineFile(file: ModuleFile): File | null {
  return !servedByShell() && file instanceof File ? file : null;
}

function isCount(value: unknown): value is number {
  return typeof value === "number" && Number.isSafeInteger(value) && value >= 0;
}

function isId(value: unknown): value is string {
  return typeof value === "string" && idPattern.test(value);
}

function malformed(address: string): Error {
  return new Error(fixedTexts.shellAnswerMalformed(address));
}

/** Why a request failed: the shell's own message when it gave one, else the status. */
async function refusal(response: Response): Promise<Error> {
  const body: unknown = await response.json().catch(() => null);
  const message = typeof body === "object" && body !== null ? (body as Answer).message : undefined;
  if (typeof message === "string" && message !== "") return new Error(message);
  return new Error(`${response.status} ${response.statusText}`.trim());
}

/** Sends a request to the shell; an answer other than success becomes an error. */
async function ask(address: string, init: RequestInit = {}): Promise<Response> {
  const response = await fetch(address, { cache: "no-store", ...init });
  if (!response.ok) throw await refusal(response);
  return response;
}

/** The answer's JSON object; anything else is refused. */
async function answerOf(response: Response, address: string): Promise<Answer> {
  const body: unknown = await response.json().catch(() => null);
  if (typeof body !== "object" || body === null || Array.isArray(body)) throw malformed(address);
  return body as Answer;
}

/** Posts `body`: bytes as they are, anything else as JSON. */
function post(address: string, body: unknown = {}, signal?: AbortSignal) {
  const raw = body instanceof ArrayBuffer;
  return ask(address, {
    method: "POST",
    headers: { "Content-Type": raw ? "application/octet-stream" : "application/json" },
    body: raw ? body : JSON.stringify(body),
    signal,
  });
}

/** Tells the shell, without waiting or minding its answer. */
function notify(address: string, body: unknown = {}) {
  post(address, body).catch(() => {});
}

/**
 * The shell's own file for one the file input reports in the window, when the user's latest
 * choice in the system dialog holds it; null when it does not (a file set on the input otherwise).
 */
async function chosenShellFile(file: File): Promise<ShellFile | null> {
  const address = "/native/chosen";
  let response: Response;
  try {
    response = await post(address, { name: file.name, size: file.size });
  } catch {
    // Not the dialog's file: the page uploads it when it is run.
    return null;
  }
  const answer = await answerOf(response, address).catch(() => null);
  if (
    answer === null ||
    !isId(answer.handle) ||
    typeof answer.name !== "string" ||
    !isCount(answer.size) ||
    typeof answer.type !== "string"
  ) {
    return null;
  }
  return { handle: answer.handle, name: answer.name, size: answer.size, type: answer.type };
}

/**
 * In the window, a file the input reports from the system dialog is the shell's own, which then
 * needs no upload: once the shell has told so, the module holds the shell's file in its place,
 * unless another file has been taken meanwhile.
 */
export function adoptChosenShellFile(
  file: ModuleFile,
  source: FileSource,
  setFile: (update: (current: ModuleFile | null) => ModuleFile | null) => void,
) {
  if (source !== "chooser" || !(file instanceof File) || !servedByShell()) return;
  void chosenShellFile(file).then((shellFile) => {
    if (shellFile) setFile((current) => (current === file ? shellFile : current));
  });
}

// A page's file already handed to the shell, so that running it again sends nothing.
const uploads = new WeakMap<File, string>();

/** Hands a page's file to the shell a piece at a time, each read into memory before it is sent. */
async function upload(
  file: File,
  onSent: (done: number, total: number) => void,
  signal: AbortSignal,
): Promise<string> {
  const known = uploads.get(file);
  if (known !== undefined) return known;
  const address = "/native/upload";
  const answer = await answerOf(
    // Stored as the page's engine stores it: a file the platform gave no type has the default.
    await post(
      address,
      { name: file.name, size: file.size, type: file.type || DEFAULT_CONTENT_TYPE },
      signal,
    ),
    address,
  );
  if (!isId(answer.handle)) throw malformed(address);
  const handle = answer.handle;
  // The window's web engine fails on a body that is backed by a file; bytes read are safe.
  const read = async (start: number) => {
    const end = Math.min(file.size, start + uploadPieceBytes);
    const piece = await file.slice(start, end).arrayBuffer();
    if (piece.byteLength !== end - start) throw fileChanged();
    return piece;
  };
  // The next piece is read while one is sent: reading and sending take about as long each.
  let next = file.size > 0 ? read(0) : null;
  for (let start = 0; next !== null; start += uploadPieceBytes) {
    const piece = await next;
    const end = start + piece.byteLength;
    next = end < file.size ? read(end) : null;
    // A read started ahead and then abandoned must not report a failure of its own.
    next?.catch(() => {});
    signal.throwIfAborted();
    await post(`${address}/${handle}`, piece, signal);
    onSent(end, file.size);
  }
  uploads.set(file, handle);
  return handle;
}

/** Lets the shell stop a job and remove what it produced. */
function discardJob(job: string) {
  notify(`/native/job/${job}/discard`);
}

/** A file the shell produced and keeps until the page saves it or lets it go. */
export class ShellResult {
  /** Whether it was saved at least once: a close no longer loses it. */
  savedOnce = false;

  constructor(
    readonly job: string,
    readonly size: number,
  ) {}

  /** Saves it into the download folder under `name`; the shell never replaces a file there. */
  async save(name: string): Promise<void> {
    const address = `/native/job/${this.job}/save`;
    const answer = await answerOf(await post(address, { name }), address);
    if (typeof answer.saved !== "string") throw malformed(address);
    this.savedOnce = true;
  }

  /** Lets the shell drop it: the page no longer shows it. */
  discard(): void {
    discardJob(this.job);
  }
}

/** Lets the shell drop a result the module no longer shows; anything else needs nothing. */
export function discardResult(result: unknown) {
  if (result instanceof ShellResult) result.discard();
}

/** A finished job's result, with the name and type a container stored, when it stored them. */
export interface ShellJobResult {
  readonly result: ShellResult;
  readonly name?: string;
  readonly type?: string;
}

type JobState =
  | { readonly state: "running"; readonly done: number; readonly total: number }
  | ({ readonly state: "done" } & ShellJobResult)
  | { readonly state: "failed"; readonly message: string }
  | { readonly state: "cancelled" };

async function jobState(job: string): Promise<JobState> {
  const address = `/native/job/${job}`;
  const answer = await answerOf(await ask(address), address);
  switch (answer.state) {
    case "running":
      if (isCount(answer.done) && isCount(answer.total))
        return { state: "running", done: answer.done, total: answer.total };
      break;
    case "done":
      if (
        isCount(answer.size) &&
        (answer.name === undefined || typeof answer.name === "string") &&
        (answer.type === undefined || typeof answer.type === "string")
      ) {
        return {
          state: "done",
          result: new ShellResult(job, answer.size),
          ...(answer.name === undefined ? {} : { name: answer.name }),
          ...(answer.type === undefined ? {} : { type: answer.type }),
        };
      }
      break;
    case "failed":
      if (typeof answer.message === "string") return { state: "failed", message: answer.message };
      break;
    case "cancelled":
      return { state: "cancelled" };
  }
  throw malformed(address);
}

/** How a job the user waited on for a while ended; a cancelled one ends without notice. */
export interface LongJobEnd {
  readonly kind: "seal" | "open";
  readonly failed: boolean;
}

/** A job shorter than this ends under the user's eyes, or nearly: nothing to tell. */
export const longJobMs = 5000;

/** Asks the shell to show a desktop notification, which it does in the background too. */
export function tellDesktop(title: string, body: string) {
  notify("/native/notice", { title, body });
}

/**
 * Seals or opens a file on the shell's engine and follows the job on the bar until it ends: its
 * failure becomes an error with the shell's message, as the page's engine gives its own. Once
 * `signal` aborts, the upload stops or the job is cancelled, and the operation fails as aborted.
 * A job that took `longJobMs` or more is reported to `onLongEnd` as it ends.
 */
export async function runShellJob(
  kind: "seal" | "open",
  file: ModuleFile,
  password: string,
  showProgress: ShowProgress,
  signal: AbortSignal,
  onLongEnd: (end: LongJobEnd) => void,
): Promise<ShellJobResult> {
  const started = performance.now();
  const ended = (failed: boolean) => {
    if (performance.now() - started >= longJobMs) onLongEnd({ kind, failed });
  };
  const uploading = file instanceof File && !uploads.has(file);
  const progress = followShellWork(file.size, kind, uploading, showProgress);
  try {
    const handle = file instanceof File ? await upload(file, progress.read, signal) : file.handle;
    signal.throwIfAborted();
    // Not stopped in flight: a job the shell started must be known, to be cancelled. The
    // password is the whole body, so the shell reads it without parsing anything around it.
    const address = `/native/${kind}/${handle}`;
    const answer = await answerOf(
      await ask(address, {
        method: "POST",
        headers: { "Content-Type": "text/plain;charset=UTF-8" },
        body: password,
      }),
      address,
    );
    const { job } = answer;
    if (!isId(job)) throw malformed(address);
    // The bar names the job's stage from its start: a short job may end before its first poll.
    progress.work(0, file.size);
    try {
      const result = await followJob(job, progress.work, signal);
      ended(false);
      return result;
    } catch (error) {
      // Whatever it left, a job that gives no result is of no further use.
      discardJob(job);
      if (!signal.aborted) ended(true);
      throw error;
    }
  } finally {
    progress.end();
  }
}

async function followJob(
  job: string,
  onProgress: (done: number, total: number) => void,
  signal: AbortSignal,
): Promise<ShellJobResult> {
  let cancelSent = false;
  for (;;) {
    if (signal.aborted && !cancelSent) {
      cancelSent = true;
      notify(`/native/job/${job}/cancel`);
    }
    const state = await jobState(job);
    if (state.state === "running") {
      onProgress(state.done, state.total);
      await delay(pollIntervalMs);
      continue;
    }
    // A job that ended as it was cancelled gives nothing: the user no longer asks for it.
    signal.throwIfAborted();
    if (state.state === "done") return state;
    throw new Error(state.state === "failed" ? state.message : fixedTexts.shellJobStopped);
  }
}
