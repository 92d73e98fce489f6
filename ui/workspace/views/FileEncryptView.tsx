import { CloudUpload, FileText } from "lucide-react";
import { forTable, type StringTable } from "../../presentation/catalogue";
import type { SavableFile } from "../controller/blobDownload";
import type { AddLog } from "../controller/types";
import type { FileEncryptModule } from "../controller/useFileEncryptModule";
import { FieldLabel } from "./FieldLabel";
import { fileToEncryptDetail, takenFileLog } from "./fileModules/detailLines";
import { DropZone, type FileSource } from "./fileModules/DropZone";
import { FileResultPanel } from "./fileModules/FileResultPanel";
import { cyanLook } from "./fileModules/moduleLooks";

const takenLogPrefix: Readonly<Record<FileSource, string>> = {
  drop: "File selected for encryption: ",
  chooser: "File selected: ",
};

export function FileEncryptView(props: {
  t: StringTable;
  module: FileEncryptModule;
  triggerBlobDownload: (file: SavableFile, name: string) => void;
  addLog: AddLog;
}) {
  const { t } = props;
  const m = props.module.fields;
  const { fileToEncrypt, encryptedFileBlob } = m;

  // A new file replaces the result but keeps the password and the status.
  function takeFile(file: File, source: FileSource) {
    m.setFileToEncrypt(file);
    m.setEncryptedFileBlob(null);
    props.addLog("info", takenFileLog(takenLogPrefix[source], file));
  }

  return (
    <div className="flex flex-col">
      <FieldLabel htmlFor="file-to-encrypt" text={t.selectFileLabel} />
      <DropZone
        t={t}
        look={cyanLook}
        chooserId="file-to-encrypt"
        chooserRef={m.fileToEncryptRef}
        accept="image/*"
        empty={{
          glyph: CloudUpload,
          title: forTable(t, "Drag and drop your file here", "Arrastra y suelta tu archivo aquí"),
          hint: forTable(
            t,
            "or click to securely browse your files",
            "o haz clic para explorar tus archivos de forma segura",
          ),
          badge: forTable(
            t,
            "100% IN-BROWSER PROCESSING (NO NETWORK)",
            "PROCESAMIENTO 100% EN EL NAVEGADOR (SIN RED)",
          ),
        }}
        chosen={
          fileToEncrypt && {
            glyph: FileText,
            name: fileToEncrypt.name,
            detail: fileToEncryptDetail(t, fileToEncrypt),
          }
        }
        takeFile={takeFile}
        remove={props.module.reset}
      />
      {encryptedFileBlob && (
        <FileResultPanel
          heading={t.fileEncryptSuccess}
          sentence={t.fileEncryptSuccessSub}
          name={m.encryptedFileName}
          leftEdge={false}
          saveCaption={t.downloadContainer}
          save={() => props.triggerBlobDownload(encryptedFileBlob, m.encryptedFileName)}
          againCaption={t.encryptAnother}
          again={props.module.reset}
        />
      )}
    </div>
  );
}
