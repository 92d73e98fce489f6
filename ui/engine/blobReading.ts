/** Called as a file is read: bytes read so far, and the file's size. */
export type ReadProgress = (read: number, total: number) => void;

// Blob data lives in another process of the web engine; reading it as a few slices at once is
// several times faster than one whole read, while only the slices in flight are held twice.
const SLICE_BYTES = 16 * 1024 * 1024;
const SLICES_IN_FLIGHT = 4;

/**
 * Reads a whole blob into `target` from `offset` on, so the content is held once rather than
 * gathered and then copied. Returns `target`.
 */
export async function readBlobInto<T extends Uint8Array>(
  blob: Blob,
  target: T,
  offset: number,
  onProgress?: ReadProgress,
): Promise<T> {
  const total = blob.size;
  let next = 0;
  let read = 0;
  async function readSlices(): Promise<void> {
    while (next < total) {
      const start = next;
      const end = Math.min(total, start + SLICE_BYTES);
      next = end;
      const piece = new Uint8Array(await blob.slice(start, end).arrayBuffer());
      // A file on disk that changed since it was chosen gives a slice of another length; never
      // seal or open a partly filled buffer.
      if (piece.length !== end - start) throw fileChanged();
      target.set(piece, offset + start);
      read += piece.length;
      onProgress?.(read, total);
    }
  }
  await Promise.all(Array.from({ length: SLICES_IN_FLIGHT }, readSlices));
  return target;
}

// What the platform itself reports when a file on disk no longer matches its size.
function fileChanged(): DOMException {
  return new DOMException("The file changed while it was being read.", "NotReadableError");
}
