import type { LanguageCode, LogEntry, LogType } from "./types";

export const logCapacity = 50;

export const startupMessage = "Harbor Cipher cryptographic engine initialized locally.";

const clearedMessages: Readonly<Record<LanguageCode, string>> = {
  en: "Activity log cleared locally.",
  es: "Registro de actividad limpiado localmente.",
};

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

/** The log at start: the start-up entry, under any notices that the start itself brings. */
export function startupLog(notices: readonly string[] = []): LogEntry[] {
  return [
    ...notices.map((message) => newLogEntry("info", message)),
    { id: "1", timestamp: localTimeOfDay(), type: "info", message: startupMessage },
  ];
}

/** What clearing leaves: one entry in the language chosen at the moment of clearing. */
export function clearedLog(language: LanguageCode): LogEntry[] {
  return [
    { id: "1", timestamp: localTimeOfDay(), type: "info", message: clearedMessages[language] },
  ];
}
