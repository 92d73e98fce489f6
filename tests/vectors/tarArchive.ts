// POSIX tar archives written byte by byte, independently of libarchive, so that the tests can
// give the programs any archive, a hostile one included: pax headers for long names, and every
// entry type a tar may hold.

const BLOCK = 512;

/** One entry as the archive states it, whatever it claims. */
export interface TarEntry {
  /** Text as UTF-8, or the bytes themselves. */
  path: string | Uint8Array;
  type?: "file" | "folder" | "symlink" | "hardlink" | "char" | "block" | "fifo";
  content?: Uint8Array;
  /** The size the header declares, when not the content's. */
  declaredSize?: number;
  mode?: number;
  mtime?: number;
  linkTarget?: string;
}

const TYPE_FLAGS = {
  file: "0",
  hardlink: "1",
  symlink: "2",
  char: "3",
  block: "4",
  folder: "5",
  fifo: "6",
};

function octal(value: number, width: number): string {
  return value.toString(8).padStart(width - 1, "0") + "\0";
}

function header(name: Buffer, flag: string, size: number, mode: number, mtime: number, link = "") {
  const block = Buffer.alloc(BLOCK);
  name.copy(block, 0, 0, Math.min(name.length, 100));
  block.write(octal(mode, 8), 100, "ascii");
  block.write(octal(0, 8), 108, "ascii");
  block.write(octal(0, 8), 116, "ascii");
  block.write(octal(size, 12), 124, "ascii");
  block.write(octal(mtime, 12), 136, "ascii");
  block.write(" ".repeat(8), 148, "ascii");
  block.write(flag, 156, "ascii");
  Buffer.from(link, "utf8").copy(block, 157, 0, 100);
  block.write("ustar\u000000", 257, "ascii");
  const sum = block.reduce((total, byte) => total + byte, 0);
  block.write(octal(sum, 7) + " ", 148, "ascii");
  return block;
}

const padded = (bytes: Uint8Array) =>
  Buffer.concat([bytes, Buffer.alloc((BLOCK - (bytes.length % BLOCK)) % BLOCK)]);

/** A pax record "LENGTH key=value\n", whose length counts itself. */
function paxRecord(key: string, value: Buffer): Buffer {
  const body = Buffer.concat([Buffer.from(` ${key}=`), value, Buffer.from("\n")]);
  let length = body.length + 1;
  while (String(length).length + body.length !== length) length += 1;
  return Buffer.concat([Buffer.from(String(length)), body]);
}

/** The archive of `entries`, ended by the two zero blocks unless `ended` is false. */
export function tarArchive(entries: TarEntry[], ended = true): Buffer {
  const parts: Buffer[] = [];
  for (const entry of entries) {
    const type = entry.type ?? "file";
    const name = Buffer.from(entry.path);
    const content = Buffer.from(entry.content ?? new Uint8Array());
    const mode = entry.mode ?? (type === "folder" ? 0o755 : 0o644);
    const mtime = entry.mtime ?? 1_700_000_000;
    if (name.length > 100) {
      const records = paxRecord("path", name);
      parts.push(header(Buffer.from("PaxHeader"), "x", records.length, 0o644, mtime));
      parts.push(padded(records));
    }
    const size = entry.declaredSize ?? content.length;
    parts.push(header(name, TYPE_FLAGS[type], size, mode, mtime, entry.linkTarget));
    parts.push(padded(content));
  }
  if (ended) parts.push(Buffer.alloc(2 * BLOCK));
  return Buffer.concat(parts);
}
