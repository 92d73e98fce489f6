import { Cpu, File, FileKey, Lock, LockOpen, type LucideIcon } from "lucide-react";
import type { TabId } from "../../workspace/controller/types";
import type { StringTable } from "../catalogue";

export interface NavigationEntry {
  readonly tab: TabId;
  readonly label: (t: StringTable) => string;
  readonly glyph: LucideIcon;
}

/** The modules in navigation order, with the label that is also the panel title. */
export const navigationEntries: readonly NavigationEntry[] = [
  { tab: "text-encrypt", label: (t) => t.encryptText, glyph: Lock },
  { tab: "text-decrypt", label: (t) => t.decryptText, glyph: LockOpen },
  { tab: "file-encrypt", label: (t) => t.encryptFile, glyph: File },
  { tab: "file-decrypt", label: (t) => t.decryptFile, glyph: FileKey },
  { tab: "technical", label: (t) => t.cryptoAudit, glyph: Cpu },
];

export function moduleTitle(tab: TabId, t: StringTable): string {
  return navigationEntries
    .find((entry) => entry.tab === tab)!
    .label(t)
    .toUpperCase();
}
