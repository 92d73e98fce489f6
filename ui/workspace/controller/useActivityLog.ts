import { useCallback, useState } from "react";
import { clearedLog, newLogEntry, startupLog, withEntry } from "./activityLog";
import type { AddLog, LogEntry } from "../../model/types";
import type { LanguageCode } from "../../presentation/catalogue";

export function useActivityLog() {
  const [logs, setLogs] = useState<LogEntry[]>(startupLog);

  // The entry is made at the call, so its stamp is the moment the event happened.
  const addLog: AddLog = useCallback((type, message) => {
    const entry = newLogEntry(type, message);
    setLogs((previous) => withEntry(previous, entry));
  }, []);

  const clearLog = useCallback((language: LanguageCode) => setLogs(clearedLog(language)), []);

  return { logs, setLogs, addLog, clearLog };
}
