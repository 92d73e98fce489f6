import { pageStartEntryId, type LogEntry, type LogType } from "../../model/types";
import { catalogues, fixedTexts, type LanguageCode } from "../../presentation/catalogue";

export const logCapacity = 50;

/** Local time of day in the system locale's form; the workspace language plays no part. */
export function localTimeOfDay(now: Date = new Date()): string {
  return now.toLocaleTimeString();
}

/** Up to nine base-36 characters of a random fraction: enough to tell list rows apart. */
export function randomLogId(random: () => number = Math.random): string {
  return random().toString(36).substring(2, 11);
}

export function newLogEntry(type: LogType, message: string): LogEntry {
  return { id: randomLogId(), timestamp: localTimeOfDay(), type, message };
}

/** The entry goes on top; the oldest entries fall off beyond the capacity. */
export function withEntry(logs: readonly LogEntry[], entry: LogEntry): LogEntry[] {
  return [entry, ...logs].slice(0, logCapacity);
}

/** The log at start: the start-up entry alone. */
export function startupLog(): LogEntry[] {
  return [
    {
      id: pageStartEntryId,
      timestamp: localTimeOfDay(new Date(performance.timeOrigin)),
      type: "info",
      message: fixedTexts.logStartup,
    },
  ];
}

/** What clearing leaves: one entry in the language chosen at the moment of clearing. */
export function clearedLog(language: LanguageCode): LogEntry[] {
  return [
    {
      id: "1",
      timestamp: localTimeOfDay(),
      type: "info",
      message: catalogues[language].logCleared,
    },
  ];
}
