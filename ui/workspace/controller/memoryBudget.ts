// Whether a file operation fits in the memory the system has left. A file is held whole, and
// sealing or opening it keeps several copies alive at once; past what is available the system
// ends the web content process, losing the page's state, rather than failing the operation.

import { fixedTexts } from "../../presentation/catalogue";

const MiB = 1024 * 1024;

/**
 * Memory an operation needs: this many times the file, plus a fixed headroom. Measured in the
 * real window, sealing peaked at 4.7 times the file plus about 370 MB and opening at 4.2 times
 * plus about 210 MB; both are rounded up into one rule for both operations.
 */
export const memoryPerFileByte = 5;
export const memoryHeadroomBytes = 512 * MiB;

/** The shell's answer there: {"availableBytes": <integer>}, its MemAvailable. */
export const memoryAnswerPath = "/system/memory";

// The shell answers at once; a question left hanging counts as no answer.
const answerTimeoutMs = 2000;

/** What the shell reports as available, or null when it tells nothing usable. */
export async function availableMemory(): Promise<number | null> {
  try {
    const response = await fetch(memoryAnswerPath, {
      cache: "no-store",
      signal: AbortSignal.timeout(answerTimeoutMs),
    });
    if (!response.ok) return null;
    const answer: unknown = await response.json();
    const bytes =
      typeof answer === "object" && answer !== null
        ? (answer as { availableBytes?: unknown }).availableBytes
        : undefined;
    return typeof bytes === "number" && Number.isSafeInteger(bytes) && bytes > 0 ? bytes : null;
  } catch {
    return null;
  }
}

const units = ["KB", "MB", "GB", "TB"] as const;

/** A size in the units of 1024 that the file modules use, with one decimal. */
export function humanSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  let value = bytes / 1024;
  let unit = 0;
  // Compared as it will be written, so that a value just short of a unit reads "1.0" of it.
  while (value >= 1023.95 && unit < units.length - 1) {
    value /= 1024;
    unit++;
  }
  return `${value.toFixed(1)} ${units[unit]}`;
}

/** Why a file of this size cannot be handled, or null when it fits or nothing is known. */
export function memoryShortage(fileBytes: number, availableBytes: number | null): string | null {
  if (availableBytes === null) return null;
  const neededBytes = fileBytes * memoryPerFileByte + memoryHeadroomBytes;
  if (neededBytes <= availableBytes) return null;
  return fixedTexts.memoryShortage(
    humanSize(fileBytes),
    humanSize(neededBytes),
    humanSize(availableBytes),
  );
}

/** Asks the shell, then tells whether a file of this size fits. */
export async function fileMemoryShortage(fileBytes: number): Promise<string | null> {
  return memoryShortage(fileBytes, await availableMemory());
}
