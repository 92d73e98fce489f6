/**
 * Reads a whole blob into `target` from `offset` on, chunk by chunk, so the content is held once
 * rather than gathered and then copied. Returns `target`.
 */
export async function readBlobInto<T extends Uint8Array>(
  blob: Blob,
  target: T,
  offset: number,
): Promise<T> {
  const end = offset + blob.size;
  const reader = blob.stream().getReader();
  let position = offset;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    if (value.length > end - position) {
      await reader.cancel();
      throw fileChanged();
    }
    target.set(value, position);
    position += value.length;
  }
  // Never seal or open a partly filled buffer.
  if (position !== end) throw fileChanged();
  return target;
}

// What the platform itself reports when a file on disk no longer matches its size.
function fileChanged(): DOMException {
  return new DOMException("The file changed while it was being read.", "NotReadableError");
}
