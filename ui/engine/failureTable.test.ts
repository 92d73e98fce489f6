// The engine's failures against the table in docs/format.md, which the native engine is held
// against too, and the messages hcipher's manual page lists: a message changed in one place and
// not the others fails here.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { ENGINE_FAILURES, EngineError, failureMessage } from "./index";

const root = resolve(import.meta.dirname, "../..");

/** The kind and message columns of the table under "## Failures", as `kind: message`. */
function documentedFailures(): string[] {
  const text = readFileSync(resolve(root, "docs/format.md"), "utf8");
  const section = text.split(/^## /m).find((part) => part.startsWith("Failures\n")) ?? "";
  return section
    .split("\n")
    .map((line) => /^\|\s*`([^`]+)`\s*\|\s*`([^`]+)`\s*\|/.exec(line))
    .filter((match) => match !== null)
    .map(([, kind, message]) => `${kind}: ${message}`)
    .sort();
}

/** The messages in the manual page's DIAGNOSTICS list, with its italic N as `{N}`. */
function manualPageMessages(): string[] {
  const page = readFileSync(resolve(root, "native/hcipher.1"), "utf8");
  const diagnostics = page.slice(page.indexOf(".SH DIAGNOSTICS"));
  const list = diagnostics.slice(diagnostics.indexOf(".nf\n") + 4, diagnostics.indexOf("\n.fi"));
  return list
    .split("\n")
    .map((line) => line.replaceAll("\\fIN\\fR", "{N}"))
    .sort();
}

describe("the table of failures", () => {
  it("is the one docs/format.md gives", () => {
    const engine = Object.values(ENGINE_FAILURES).map(({ kind, message }) => `${kind}: ${message}`);
    expect(documentedFailures()).not.toEqual([]);
    expect(engine.sort()).toEqual(documentedFailures());
  });

  it("gives hcipher's manual page its messages", () => {
    const messages = [...new Set(Object.values(ENGINE_FAILURES).map(({ message }) => message))];
    expect(manualPageMessages()).toEqual(messages.sort());
  });

  it("fills in the number of a message that has one", () => {
    expect(failureMessage("unsupportedVersion", 2)).toBe("Unsupported file version: 2");
    expect(EngineError.of("unsupportedVersion", 0)).toMatchObject({
      kind: "unsupported-version",
      message: "Unsupported file version: 0",
    });
  });
});
