import type { ReadProgress } from "../../engine";
import type { OperationProgress } from "../../model/types";

export type ShowProgress = (progress: OperationProgress | null) => void;

/** Called as a produced file is made ready to save: bytes done so far, and its size. */
export type SaveProgress = (done: number, total: number) => void;

/** Smaller files take too short a time for a bar to mean anything. */
export const progressThresholdBytes = 32 * 1024 * 1024;

// Of the whole bar, the share that reading the file fills; the cipher step fills the rest.
const READ_PERCENT = 40;
const ESTIMATE_INTERVAL_MS = 100;
const SAMPLE_BYTES = 8 * 1024 * 1024;

let measuredRate: Promise<number> | null = null;

/**
 * Bytes per millisecond at which this web engine encrypts, from one sealing of a sample. The
 * platform's cipher reports nothing until it is done, so its share of the bar is an estimate
 * from this rate; AES-GCM decrypts at about the rate it encrypts.
 */
function cipherRate(): Promise<number> {
  measuredRate ??= (async () => {
    const subtle = globalThis.crypto.subtle;
    const key = await subtle.generateKey({ name: "AES-GCM", length: 256 }, false, ["encrypt"]);
    const sample = new Uint8Array(SAMPLE_BYTES);
    const start = performance.now();
    await subtle.encrypt({ name: "AES-GCM", iv: new Uint8Array(12) }, key, sample);
    return SAMPLE_BYTES / Math.max(1, performance.now() - start);
  })();
  return measuredRate;
}

// Each change redraws the workspace, which competes with the work itself on a small machine.
function changesOnly(showAny: ShowProgress): ShowProgress {
  let shown: OperationProgress | null = null;
  return (progress) => {
    if (progress?.stage === shown?.stage && progress?.percent === shown?.percent) return;
    shown = progress;
    showAny(progress);
  };
}

function share(done: number, total: number): number {
  return total > 0 ? Math.min(1, done / total) : 1;
}

/** What the window's shell reports of a file it works on, as the bar follows it. */
export interface ShellProgress {
  /** The page's upload of the file to the shell: bytes sent, of its size. */
  readonly read: (done: number, total: number) => void;
  /** The shell's job: bytes of the source it has read, of its size. */
  readonly work: (done: number, total: number) => void;
  readonly end: () => void;
}

/**
 * Follows an encryption or decryption of a file of `size` bytes that the window's shell runs:
 * an upload first, when the page must hand the file over, fills the read share of the bar, and the
 * job, which counts its own bytes, the rest; without an upload the job fills the whole bar. The
 * bar shows from the call on.
 */
export function followShellWork(
  size: number,
  stage: "seal" | "open",
  uploading: boolean,
  showAny: ShowProgress,
): ShellProgress {
  const show = size > progressThresholdBytes ? changesOnly(showAny) : () => {};
  const workStart = uploading ? READ_PERCENT : 0;
  show({ stage: uploading ? "read" : stage, percent: 0 });
  return {
    read: (done, total) =>
      show({ stage: "read", percent: Math.floor(READ_PERCENT * share(done, total)) }),
    work: (done, total) =>
      show({
        stage,
        percent: workStart + Math.floor((100 - workStart) * Math.min(0.99, share(done, total))),
      }),
    end: () => show(null),
  };
}

/**
 * Runs an encryption or decryption of a file of `size` bytes, following it on the bar: the read
 * as the engine reports it to the `onRead` it is given, then the cipher step as estimated from
 * the engine's rate (`measureRate`, in bytes per millisecond), never reaching the end before the
 * engine is done. The bar ends with the operation, whatever its outcome.
 */
export async function withFileProgress<T>(
  size: number,
  stage: "seal" | "open",
  showAny: ShowProgress,
  operation: (onRead?: ReadProgress) => Promise<T>,
  measureRate: () => Promise<number> = cipherRate,
): Promise<T> {
  if (size <= progressThresholdBytes) return operation();
  const show = changesOnly(showAny);
  let finished = false;
  let timer: ReturnType<typeof setInterval> | undefined;
  const rate = measureRate().catch(() => null);
  show({ stage: "read", percent: 0 });

  async function estimateCipher() {
    const bytesPerMs = await rate;
    if (finished || bytesPerMs === null) return;
    const start = performance.now();
    timer = setInterval(() => {
      const share = Math.min(0.99, ((performance.now() - start) * bytesPerMs) / size);
      show({ stage, percent: READ_PERCENT + Math.floor((100 - READ_PERCENT) * share) });
    }, ESTIMATE_INTERVAL_MS);
  }

  try {
    return await operation((read, total) => {
      if (finished) return;
      show({ stage: "read", percent: Math.floor((READ_PERCENT * read) / total) });
      if (read === total) {
        show({ stage, percent: READ_PERCENT });
        void estimateCipher();
      }
    });
  } finally {
    finished = true;
    clearInterval(timer);
    show(null);
  }
}

/** Follows making a produced file ready to save; null for a file too small to need it. */
export function followSave(size: number, show: ShowProgress): SaveProgress | undefined {
  if (size <= progressThresholdBytes) return undefined;
  return (done, total) =>
    show(done < total ? { stage: "save", percent: Math.floor((100 * done) / total) } : null);
}
