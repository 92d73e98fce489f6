/** A whole number with a comma between each group of three digits: 100000 is "100,000". */
export function withThousandsCommas(value: number): string {
  return value.toLocaleString("en-US");
}
