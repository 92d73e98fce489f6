import type { LucideIcon } from "lucide-react";
import { shownText } from "../../../engine";
import type { ModuleFile } from "../../../model/types";
import { fixedTexts, formatKilobytes, type Catalogue } from "../../../presentation/catalogue";
import type { RestoredFile } from "../../controller/producedFile";
import type { ChosenFileContent } from "./DropZone";

/** Under a file chosen for encryption: its size and content type. */
export function fileToEncryptDetail(t: Catalogue, file: ModuleFile): string {
  return `${t.fileSize(formatKilobytes(file.size))} | ${t.fileType(file.type || fixedTexts.binaryType)}`;
}

/** Under a container chosen for decryption: its size and what it is taken for. */
export function containerDetail(t: Catalogue, file: ModuleFile): string {
  return `${t.fileSize(formatKilobytes(file.size))} | ${t.containerKind}`;
}

/**
 * Under a restored file's name: the stored type (empty when none was stored), its controls shown
 * as "_" like the name's, and the size.
 */
export function restoredFileDetail(t: Catalogue, result: RestoredFile): string {
  return `${t.fileType(shownText(result.mimeType ?? ""))} | ${t.originalSize(formatKilobytes(result.file.size))}`;
}

/**
 * What the drop zone shows of the files a module holds, or null for none: one file's name with
 * its module's detail line, or every name with how many there are and their total size.
 */
export function chosenFiles(
  t: Catalogue,
  files: readonly ModuleFile[],
  glyph: LucideIcon,
  detailOf: (t: Catalogue, file: ModuleFile) => string,
): ChosenFileContent | null {
  const [only] = files;
  if (only === undefined) return null;
  const names = files.map((file) => file.name);
  if (files.length === 1) return { glyph, names, detail: detailOf(t, only) };
  const total = files.reduce((sum, file) => sum + file.size, 0);
  return { glyph, names, detail: t.chosenFilesTotal(files.length, formatKilobytes(total)) };
}
