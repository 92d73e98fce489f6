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
  /**
   * A sparse file of this size whose content is its last bytes (or the bytes at `at`), the rest a
   * hole: as GNU tar's own header ("gnu") or as pax records ("pax").
   */
  sparse?: { form: "gnu" | "pax"; size: number; at?: number };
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

/** A number in a field of `width` bytes: octal where it fits, GNU tar's base-256 beyond. */
function numeric(value: number, width: number): Buffer {
  if (value < 8 ** (width - 1)) return Buffer.from(octal(value, width), "ascii");
  const field = Buffer.alloc(width);
  let rest = BigInt(value);
  for (let i = width - 1; i > 0; i--, rest >>= 8n) field[i] = Number(rest & 0xffn);
  field[0] = 0x80;
  return field;
}

function header(
  name: Buffer,
  flag: string,
  size: number,
  mode: number,
  mtime: number,
  link = "",
  gnu?: { offset: number; realSize: number },
) {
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
  if (gnu !== undefined) {
    // GNU tar's magic, and its sparse map: one piece of data at `offset`, then the real size.
    block.write("ustar  \u0000", 257, "ascii");
    numeric(gnu.offset, 12).copy(block, 386);
    numeric(size, 12).copy(block, 398);
    numeric(gnu.realSize, 12).copy(block, 483);
  }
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
    const records: Buffer[] = [];
    if (name.length > 100) records.push(paxRecord("path", name));
    const hole = entry.sparse ? (entry.sparse.at ?? entry.sparse.size - content.length) : 0;
    if (entry.sparse?.form === "pax") {
      records.push(
        paxRecord("GNU.sparse.size", Buffer.from(String(entry.sparse.size))),
        paxRecord("GNU.sparse.numblocks", Buffer.from("1")),
        paxRecord("GNU.sparse.map", Buffer.from(`${hole},${content.length}`)),
      );
    }
    if (records.length > 0) {
      const all = Buffer.concat(records);
      parts.push(header(Buffer.from("PaxHeader"), "x", all.length, 0o644, mtime));
      parts.push(padded(all));
    }
    const size = entry.declaredSize ?? content.length;
    const gnu =
      entry.sparse?.form === "gnu" ? { offset: hole, realSize: entry.sparse.size } : undefined;
    const flag = gnu ? "S" : TYPE_FLAGS[type];
    parts.push(header(name, flag, size, mode, mtime, entry.linkTarget, gnu));
    parts.push(padded(content));
  }
  if (ended) parts.push(Buffer.alloc(2 * BLOCK));
  return Buffer.concat(parts);
}
