import { shownText } from "../../../engine";
import type { ModuleFile } from "../../../model/types";
import { fixedTexts, formatKilobytes, type Catalogue } from "../../../presentation/catalogue";
import type { RestoredFile } from "../../controller/producedFile";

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
