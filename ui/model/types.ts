// The workspace's state as its controller keeps it and the views draw it; both import it from
// here, so neither depends on the other for it.

/** The five modules, in navigation order. */
export const tabIds = [
  "text-encrypt",
  "text-decrypt",
  "file-encrypt",
  "file-decrypt",
  "technical",
] as const;

export type TabId = (typeof tabIds)[number];

/** The four modules that run operations and have a credentials panel. */
export type WorkingTabId = Exclude<TabId, "technical">;

export type SecurityStatus = "idle" | "secure" | "error";

export type LogType = "info" | "success" | "error";

export interface LogEntry {
  readonly id: string;
  readonly timestamp: string;
  readonly type: LogType;
  readonly message: string;
}

/**
 * The id of the log's start-up entry, stamped with the moment the page started. The entry page's
 * first frame is built before any page exists; page-start.js stamps that entry before the frame
 * is painted, as the script then does.
 */
export const pageStartEntryId = "page-start";

export type AddLog = (type: LogType, message: string) => void;

export interface Toast {
  readonly message: string;
  readonly type: string;
  /** After a save in the window: opens the file manager at what was saved. */
  readonly showSaved?: () => void;
}

/** How a file reached a file module: its log entry says so. */
export type FileSource = "drop" | "chooser";

/** The stages of a large file's operation that the status monitor follows. */
export type ProgressStage = "read" | "seal" | "open" | "save";

/** How far a large file's operation has come: its stage, and the whole operation's percentage. */
export interface OperationProgress {
  readonly stage: ProgressStage;
  readonly percent: number;
}

/**
 * A file the window's shell holds for the page, known by an opaque handle: its bytes stay with the
 * shell, and the page works on it by asking the shell.
 */
export interface ShellFile {
  readonly handle: string;
  readonly name: string;
  readonly size: number;
  readonly type: string;
  /** A folder, which the shell seals whole as one container; a file when absent. */
  readonly folder?: boolean;
}

/** What a file module works on: a file of the page's own, or one the window's shell holds. */
export type ModuleFile = File | ShellFile;

/** Whether a module's item is a folder, which only the window's shell holds. */
export function isFolder(file: ModuleFile): boolean {
  return !(file instanceof File) && file.folder === true;
}
