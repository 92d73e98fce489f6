/** The text value of a parsed JSON object's own member, or undefined when the value is not an
 * object, lacks the member or holds something other than a text there. */
export function textMember(value: unknown, member: string): string | undefined {
  if (typeof value !== "object" || value === null || !Object.hasOwn(value, member)) {
    return undefined;
  }
  const text: unknown = (value as Record<string, unknown>)[member];
  return typeof text === "string" ? text : undefined;
}
