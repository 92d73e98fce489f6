import { useCallback, useState } from "react";
import { clearedLog, newLogEntry, startupLog, withEntry } from "./activityLog";
import type { AddLog, LogEntry } from "../../model/types";
import type { LanguageCode } from "../../presentation/catalogue";

/** `notices`: entries that the start itself brings, read at the first render only. */
export function useActivityLog(notices: readonly string[]) {
  const [logs, setLogs] = useState<LogEntry[]>(() => startupLog(notices));

  // The entry is made at the call, so its stamp is the moment the event happened.
  const addLog: AddLog = useCallback((type, message) => {
    const entry = newLogEntry(type, message);
    setLogs((previous) => withEntry(previous, entry));
  }, []);

  const clearLog = useCallback((language: LanguageCode) => setLogs(clearedLog(language)), []);

  return { logs, setLogs, addLog, clearLog };
}
