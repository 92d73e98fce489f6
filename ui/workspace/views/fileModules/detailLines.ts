import { forTable, type StringTable } from "../../../presentation/catalogue";
import type { RestoredFile } from "../../controller/producedFile";
import { formatKilobytes } from "./kilobytes";

function sizePiece(t: StringTable, bytes: number): string {
  return `${forTable(t, "Size", "Tamaño")}: ${formatKilobytes(bytes)} KB`;
}

function typePiece(t: StringTable, type: string): string {
  return `${forTable(t, "Type", "Tipo")}: ${type}`;
}

/** Under a file chosen for encryption: its size and content type. */
export function fileToEncryptDetail(t: StringTable, file: File): string {
  return `${sizePiece(t, file.size)} | ${typePiece(t, file.type || "Binary")}`;
}

/** Under a container chosen for decryption: its size and what it is taken for. */
export function containerDetail(t: StringTable, file: File): string {
  return `${sizePiece(t, file.size)} | ${forTable(t, "Harbor Cipher Container", "Contenedor Harbor Cipher")}`;
}

/** Under a restored file's name: the stored type (empty when none was stored) and the size. */
export function restoredFileDetail(t: StringTable, result: RestoredFile): string {
  const size = `${forTable(t, "Original size", "Tamaño original")}: ${formatKilobytes(result.fileBlob.size)} KB`;
  return `${typePiece(t, result.mimeType ?? "")} | ${size}`;
}

/** The log entry for a file taken into a module: the prefix for how it came, its name and size. */
export function takenFileLog(prefix: string, file: File): string {
  return `${prefix}${file.name} (${formatKilobytes(file.size)} KB)`;
}
