import { describe, expect, it } from "vitest";
import {
  clearedLog,
  logCapacity,
  newLogEntry,
  randomLogId,
  startupLog,
  withEntry,
} from "./activityLog";
import { pageStartEntryId, type LogEntry } from "../../model/types";

const entry = (message: string): LogEntry => ({
  id: message,
  timestamp: "t",
  type: "info",
  message,
});

describe("activity log", () => {
  it("puts new entries on top and drops the oldest beyond fifty", () => {
    let logs = startupLog();
    for (let n = 1; n <= logCapacity; n++) logs = withEntry(logs, entry(`entry ${n}`));
    expect(logs).toHaveLength(logCapacity);
    expect(logs[0]!.message).toBe("entry 50");
    expect(logs.at(-1)!.message).toBe("entry 1");
    expect(logs.some((e) => e.id === pageStartEntryId)).toBe(false);
  });

  it("starts with the engine's entry, stamped with the page's start, and is left with one entry in the clearing language", () => {
    expect(startupLog()).toEqual([
      {
        id: pageStartEntryId,
        timestamp: new Date(performance.timeOrigin).toLocaleTimeString(),
        type: "info",
        message: "Harbor Cipher cryptographic engine initialized locally.",
      },
    ]);
    expect(clearedLog("en")).toMatchObject([
      { id: "1", type: "info", message: "Activity log cleared locally." },
    ]);
    expect(clearedLog("es")).toMatchObject([
      { id: "1", type: "info", message: "Registro de actividad limpiado localmente." },
    ]);
  });

  it("makes ids of the base-36 digits after the leading '0.', at most nine", () => {
    const cases: Array<[number, string]> = [
      [0.5, "i"],
      [0.25, "9"],
      [1 / 3, "c"],
    ];
    for (const [random, id] of cases) expect(randomLogId(() => random)).toBe(id);
    // A long expansion is cut to nine characters: 0.123456789 starts 0.4f... in base 36.
    expect(randomLogId(() => 0.123456789)).toMatch(/^4f[0-9a-z]{7}$/);
    expect(randomLogId()).toMatch(/^[0-9a-z]{0,9}$/);
  });

  it("stamps entries with the local time of day", () => {
    const made = newLogEntry("error", "boom");
    expect(made).toMatchObject({ type: "error", message: "boom" });
    expect(made.timestamp).toBe(new Date().toLocaleTimeString());
  });
});
