/** A whole number with a comma between each group of three digits: 100000 is "100,000". */
export function withThousandsCommas(value: number): string {
  return value.toLocaleString("en-US");
}

/**
 * A size in bytes as KB (1024 bytes) with exactly one decimal and no digit grouping; a value
 * halfway between two tenths goes up. Whole-number arithmetic keeps the halves exact.
 */
export function formatKilobytes(bytes: number): string {
  const tenths = Math.floor((bytes * 10 + 512) / 1024);
  return `${Math.floor(tenths / 10)}.${tenths % 10}`;
}
