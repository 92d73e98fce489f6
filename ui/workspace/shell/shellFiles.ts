// In the window, the file modules hand their files to the shell's native engine, which reads and
// writes them on disk itself: the page asks it over its own origin and holds only handles, job
// ids and sizes. A plain browser has no such shell, and the page's own engine does the work.
import { DEFAULT_CONTENT_TYPE, fileChanged } from "../../engine";
import type { FileSource, ModuleFile, ShellFile } from "../../model/types";
import { fixedTexts } from "../../presentation/catalogue";
import type { ShellProgress } from "../controller/fileProgress";
import { delay } from "../controller/delay";
import {
  address,
  readAnswer,
  routes,
  type AnsweredKind,
  type AnswerOf,
  type RouteKind,
  type RouteValues,
} from "./protocol";
import { servedByShell } from "./shellOffers";

/** The jobs the shell runs on a file: sealing it, or opening it as a container. */
export type JobKind = Extract<RouteKind, "seal" | "open">;

// The web view keeps a request body in memory whole; a piece at a time keeps that bounded.
export const uploadPieceBytes = 16 * 1024 * 1024;
const pollIntervalMs = 150;

/**
 * The file the page's own engine works on, or null when the shell does: in the window every file
 * goes to the shell, the page's own files by upload.
 */
export function pageEngineFile(file: ModuleFile): File | null {
  return !servedByShell() && file instanceof File ? file : null;
}

/** Why a request failed: the shell's own message when it gave one, else the status. */
async function refusal(response: Response): Promise<Error> {
  const body: unknown = await response.json().catch(() => null);
  const message =
    typeof body === "object" && body !== null ? (body as { message?: unknown }).message : undefined;
  if (typeof message === "string" && message !== "") return new Error(message);
  return new Error(`${response.status} ${response.statusText}`.trim());
}

/**
 * The request a route takes: bytes as they are, the password as the whole body, so the shell
 * reads it without parsing anything around it, and anything else as JSON.
 */
function requestOf(kind: RouteKind, body: unknown, signal?: AbortSignal): RequestInit {
  const { method } = routes[kind];
  // A route that takes no body, such as a GET, gets none.
  if (method === "GET" || body === null) return { method, cache: "no-store", signal };
  const [type, sent] =
    body instanceof ArrayBuffer
      ? ["application/octet-stream", body]
      : typeof body === "string"
        ? ["text/plain;charset=UTF-8", body]
        : ["application/json", JSON.stringify(body)];
  return { method, cache: "no-store", headers: { "Content-Type": type }, body: sent, signal };
}

/** Sends a request to the shell on `kind`'s route; an answer other than success becomes an error. */
async function send<Kind extends RouteKind>(
  kind: Kind,
  values: RouteValues<Kind>,
  body: unknown = {},
  signal?: AbortSignal,
): Promise<Response> {
  const response = await fetch(address(kind, values), requestOf(kind, body, signal));
  if (!response.ok) throw await refusal(response);
  return response;
}

/** Sends a request and reads its answer as the route's; an answer of another shape is refused. */
async function ask<Kind extends AnsweredKind>(
  kind: Kind,
  values: RouteValues<Kind>,
  body?: unknown,
  signal?: AbortSignal,
): Promise<AnswerOf<Kind>> {
  const response = await send(kind, values, body, signal);
  const answer = readAnswer(kind, await response.json().catch(() => null));
  if (answer === null) throw new Error(fixedTexts.shellAnswerMalformed(address(kind, values)));
  return answer;
}

/** Tells the shell, without waiting or minding its answer. */
function notify<Kind extends RouteKind>(kind: Kind, values: RouteValues<Kind>, body?: unknown) {
  send(kind, values, body).catch(() => {});
}

/**
 * The shell's own file for one the file input reports in the window, when the user's latest
 * choice in the system dialog holds it; null when it does not (a file set on the input otherwise).
 */
async function chosenShellFile(file: File): Promise<ShellFile | null> {
  // Not the dialog's file: the page uploads it when it is run.
  return ask("chosen", {}, { name: file.name, size: file.size }).catch(() => null);
}

/**
 * In the window, a file the input reports from the system dialog is the shell's own, which then
 * needs no upload: once the shell has told so, the module holds the shell's file in its place,
 * unless the module has let it go meanwhile.
 */
export function adoptChosenShellFile(
  file: ModuleFile,
  source: FileSource,
  replace: (file: File, shellFile: ShellFile) => void,
) {
  if (source !== "chooser" || !(file instanceof File) || !servedByShell()) return;
  void chosenShellFile(file).then((shellFile) => {
    if (shellFile) replace(file, shellFile);
  });
}

/**
 * Asks the shell to show the system's folder dialog; the folder chosen, or null when the user
 * cancelled it, the shell refused the folder or another folder dialog is open.
 */
export async function chooseShellFolder(): Promise<ShellFile | null> {
  const response = await send("choose_folder", {}, null).catch(() => null);
  if (response?.status !== 200) return null;
  return readAnswer("choose_folder", await response.json().catch(() => null));
}

// A page's file already handed to the shell, so that running it again sends nothing.
const uploads = new WeakMap<File, string>();

// Each upload holds its pieces in memory as it sends them: one at a time keeps a batch's memory
// that of one file.
let uploadTurn: Promise<unknown> = Promise.resolve();

function inTurn<T>(work: () => Promise<T>): Promise<T> {
  const turn = uploadTurn.then(work, work);
  uploadTurn = turn.catch(() => {});
  return turn;
}

// The shell runs as many jobs at once as the machine has cores, in the order they were started,
// and the rest wait. Asking after more than that only costs requests: a batch of 120 small files
// polled every job at once, and took several times as long as the shell's own work.
let following = 0;
const waitingToFollow: Array<() => void> = [];

function mostFollowed(): number {
  return Math.max(1, globalThis.navigator?.hardwareConcurrency || 1);
}

async function inFollowingTurn<T>(work: () => Promise<T>): Promise<T> {
  while (following >= mostFollowed()) {
    await new Promise<void>((resolve) => waitingToFollow.push(resolve));
  }
  following++;
  try {
    return await work();
  } finally {
    following--;
    waitingToFollow.shift()?.();
  }
}

/** Hands a page's file to the shell a piece at a time, each read into memory before it is sent. */
async function upload(
  file: File,
  onSent: (done: number, total: number) => void,
  signal: AbortSignal,
): Promise<string> {
  const known = uploads.get(file);
  if (known !== undefined) return known;
  const { handle } = await ask(
    "upload",
    {},
    // Stored as the page's engine stores it: a file the platform gave no type has the default.
    { name: file.name, size: file.size, type: file.type || DEFAULT_CONTENT_TYPE },
    signal,
  );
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
    await send("upload_piece", { handle }, piece, signal);
    onSent(end, file.size);
  }
  uploads.set(file, handle);
  return handle;
}

/** Lets the shell stop a job and remove what it produced. */
function discardJob(job: string) {
  notify("job_discard", { job });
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
    await ask("job_save", { job: this.job }, { name });
    this.savedOnce = true;
  }

  /** Opens the file manager at its latest save. */
  show(): void {
    notify("job_show", { job: this.job });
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

/**
 * A finished job's result, with the name and type a container stored, when it stored them; for a
 * folder, whether a container restored one, and what sealing one left out.
 */
export interface ShellJobResult {
  readonly result: ShellResult;
  readonly name?: string;
  readonly type?: string;
  readonly folder?: true;
  readonly leftOut?: readonly string[];
}

/** How a job the user waited on for a while ended; a cancelled one ends without notice. */
export interface LongJobEnd {
  readonly kind: JobKind;
  readonly failed: boolean;
}

/** A job shorter than this ends under the user's eyes, or nearly: nothing to tell. */
export const longJobMs = 5000;

/**
 * Starts timing jobs the user waits on; the call it returns as they end tells `onLongEnd` how
 * they ended when that took `longJobMs` or more.
 */
export function timeJobs(kind: JobKind, onLongEnd: (end: LongJobEnd) => void) {
  const started = performance.now();
  return (failed: boolean) => {
    if (performance.now() - started >= longJobMs) onLongEnd({ kind, failed });
  };
}

/** Asks the shell to show a desktop notification, which it does in the background too. */
export function tellDesktop(title: string, body: string) {
  notify("notice", {}, { title, body });
}

/**
 * Hands a secret to the shell's clipboard, as the whole body so that the shell can wipe it: the
 * shell marks it as a secret for clipboard managers and takes it off again after a while.
 */
export function copySecret(text: string) {
  notify("clipboard", {}, text);
}

/** Whether running a job on `file` starts with handing it to the shell. */
export function needsUpload(file: ModuleFile): boolean {
  return file instanceof File && !uploads.has(file);
}

/**
 * Seals or opens a file on the shell's engine and follows the job on its part of the bar until it
 * ends: its failure becomes an error with the shell's message, as the page's engine gives its own.
 * Once `signal` aborts, the upload stops or the job is cancelled, and the operation fails as
 * aborted.
 */
export async function runShellJob(
  kind: JobKind,
  file: ModuleFile,
  password: string,
  progress: ShellProgress,
  signal: AbortSignal,
): Promise<ShellJobResult> {
  try {
    const handle =
      file instanceof File ? await inTurn(() => upload(file, progress.read, signal)) : file.handle;
    signal.throwIfAborted();
    // Not stopped in flight: a job the shell started must be known, to be cancelled.
    const { job } = await ask(kind, { handle }, password);
    // The bar names the job's stage from its start: a short job may end before its first poll.
    progress.work(0, file.size);
    try {
      return await inFollowingTurn(() => followJob(job, progress.work, signal));
    } catch (error) {
      // Whatever it left, a job that gives no result is of no further use.
      discardJob(job);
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
      notify("job_cancel", { job });
    }
    const asked = performance.now();
    const state = await ask("job", { job });
    if (state.state === "running") {
      onProgress(state.done, state.total);
      // The shell holds a running job's poll until the job ends or the interval is up, so the
      // page asks again at once; an answer that came sooner waits out the rest.
      const rest = pollIntervalMs - (performance.now() - asked);
      if (rest > 0) await delay(rest);
      continue;
    }
    // A job that ended as it was cancelled gives nothing: the user no longer asks for it.
    signal.throwIfAborted();
    if (state.state === "done") {
      const { name, type, folder, leftOut } = state;
      return { result: new ShellResult(job, state.size), name, type, folder, leftOut };
    }
    throw new Error(state.state === "failed" ? state.message : fixedTexts.shellJobStopped);
  }
}
