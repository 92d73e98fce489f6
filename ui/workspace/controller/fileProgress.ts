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

/** A file the window's shell works on in a batch: its size, and whether the page uploads it. */
export interface ShellWorkItem {
  readonly size: number;
  readonly uploading: boolean;
}

/**
 * Follows the encryption or decryption of a batch of files that the window's shell runs, on one
 * bar for the bytes of the whole batch: for each file, an upload first, when the page must hand
 * it over, fills the read share of its part, and its job, which counts its own bytes, the rest;
 * without an upload the job fills its whole part. The bar reads "read" while any file is being
 * uploaded, shows from the call on and goes once every file has ended. For one file this is that
 * file's own bar.
 */
export function followShellWork(
  items: readonly ShellWorkItem[],
  stage: "seal" | "open",
  showAny: ShowProgress,
): ShellProgress[] {
  const total = items.reduce((sum, item) => sum + item.size, 0);
  const show = total > progressThresholdBytes ? changesOnly(showAny) : () => {};
  const percents = items.map(() => 0);
  const uploading = items.map((item) => item.uploading);
  let running = items.length;
  const update = () => {
    const done = items.reduce((sum, item, i) => sum + item.size * percents[i]!, 0);
    show({
      stage: uploading.includes(true) ? "read" : stage,
      percent: total > 0 ? Math.floor(done / total) : 0,
    });
  };
  update();
  return items.map((item, i) => {
    const workStart = item.uploading ? READ_PERCENT : 0;
    return {
      read: (done, size) => {
        percents[i] = Math.floor(READ_PERCENT * share(done, size));
        update();
      },
      work: (done, size) => {
        uploading[i] = false;
        percents[i] = workStart + Math.floor((100 - workStart) * Math.min(0.99, share(done, size)));
        update();
      },
      end: () => {
        running -= 1;
        uploading[i] = false;
        percents[i] = 100;
        if (running === 0) show(null);
        else update();
      },
    };
  });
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
