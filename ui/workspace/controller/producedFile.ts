import type { RestoredMetadata } from "../../engine";
import type { ShellResult } from "../shell/shellFiles";
import type { SaveProgress } from "./fileProgress";

// A Blob's bytes move to another process of the web engine as it is made; making it a slice at
// a time lets the page draw, and show how far it has come, in between.
const SLICE_BYTES = 16 * 1024 * 1024;

function nextTask(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

/**
 * A file the workspace produced, held as the engine's bytes until it is first saved. The first
 * save makes the one Blob the platform writes out and lets the bytes go; later saves reuse it.
 */
export class ProducedFile {
  readonly size: number;
  #parts: readonly Uint8Array<ArrayBuffer>[] | null;
  #blob: Promise<Blob> | null = null;

  /** `type` is the type the saved file is handed over with. */
  constructor(
    parts: readonly Uint8Array<ArrayBuffer>[],
    readonly type: string,
  ) {
    this.#parts = parts;
    this.size = parts.reduce((sum, part) => sum + part.length, 0);
  }

  blob(onProgress?: SaveProgress): Promise<Blob> {
    this.#blob ??= this.#makeBlob(onProgress).catch((error: unknown) => {
      // Kept bytes allow another try, after memory has been freed for instance.
      this.#blob = null;
      throw error;
    });
    return this.#blob;
  }

  async #makeBlob(onProgress?: SaveProgress): Promise<Blob> {
    const pieces: Blob[] = [];
    let done = 0;
    let sinceYield = 0;
    for (const part of this.#parts ?? []) {
      for (let start = 0; start < part.length; start += SLICE_BYTES) {
        if (sinceYield >= SLICE_BYTES) {
          await nextTask();
          sinceYield = 0;
        }
        const piece = part.subarray(start, start + SLICE_BYTES);
        pieces.push(new Blob([piece]));
        done += piece.length;
        sinceYield += piece.length;
        onProgress?.(done, this.size);
      }
    }
    const blob = new Blob(pieces, { type: this.type });
    this.#parts = null;
    return blob;
  }
}

/** A file a file module produced: its bytes in the page, or the result the window's shell keeps. */
export type ModuleResult = ProducedFile | ShellResult;

/** A result as its save button hands it over: the file, and the name it is saved under. */
export interface ResultSave {
  readonly file: ModuleResult;
  readonly name: string;
}

/** A restored file as the file-decryption module keeps it. */
export interface RestoredFile extends RestoredMetadata {
  /** The window's shell restored a folder, which it saves whole under the stored name. */
  readonly folder?: true;
  /**
   * Its content: in the page, bytes handed over as plain octets whatever type the container
   * stored, so that a web view which fails to save it never shows it as a page inside the
   * application's origin.
   */
  file: ModuleResult;
}
