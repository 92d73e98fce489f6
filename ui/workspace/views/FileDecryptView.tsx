import { FileKey } from "lucide-react";
import { forTable, type StringTable } from "../../presentation/catalogue";
import type { SavableFile } from "../controller/blobDownload";
import type { AddLog } from "../controller/types";
import type { FileDecryptModule } from "../controller/useFileDecryptModule";
import { FieldLabel } from "./FieldLabel";
import { containerDetail, restoredFileDetail, takenFileLog } from "./fileModules/detailLines";
import { DropZone, type FileSource } from "./fileModules/DropZone";
import { FileResultPanel } from "./fileModules/FileResultPanel";
import { purpleLook } from "./fileModules/moduleLooks";

const takenLogPrefix: Readonly<Record<FileSource, string>> = {
  drop: "File loaded for decryption: ",
  chooser: "Loaded .hcipher container: ",
};

export function FileDecryptView(props: {
  t: StringTable;
  module: FileDecryptModule;
  triggerBlobDownload: (file: SavableFile, name: string) => void;
  addLog: AddLog;
}) {
  const { t } = props;
  const m = props.module.fields;
  const { fileToDecrypt, decryptedFileResult: result } = m;

  // Any file is taken: whether it is a container is for the decryption to find out.
  function takeFile(file: File, source: FileSource) {
    m.setFileToDecrypt(file);
    m.setDecryptedFileResult(null);
    props.addLog("info", takenFileLog(takenLogPrefix[source], file));
  }

  return (
    <div className="flex flex-col">
      <FieldLabel htmlFor="file-to-decrypt" text={t.selectHcipherLabel} />
      <DropZone
        t={t}
        look={purpleLook}
        chooserId="file-to-decrypt"
        chooserRef={m.fileToDecryptRef}
        accept=".hcipher"
        empty={{
          glyph: FileKey,
          title: forTable(t, "Drag your .hcipher file here", "Arrastra tu archivo .hcipher aquí"),
          hint: forTable(
            t,
            "or click to browse the encrypted container",
            "o haz clic para buscar el contenedor cifrado",
          ),
          badge: forTable(
            t,
            "SECURE METADATA INTEGRITY DETECTION",
            "DETECCIÓN SEGURA DE INTEGRIDAD DE METADATOS",
          ),
        }}
        chosen={
          fileToDecrypt && {
            glyph: FileKey,
            name: fileToDecrypt.name,
            detail: containerDetail(t, fileToDecrypt),
          }
        }
        takeFile={takeFile}
        remove={props.module.reset}
      />
      {result && (
        <FileResultPanel
          heading={t.fileDecryptSuccess}
          sentence={t.fileDecryptSuccessSub}
          name={result.fileName ?? ""}
          detail={restoredFileDetail(t, result)}
          leftEdge
          saveCaption={t.downloadFile}
          save={() => {
            const save = m.decryptedFileSave;
            if (save) props.triggerBlobDownload(save.file, save.name);
          }}
          againCaption={t.decryptAnother}
          again={props.module.reset}
        />
      )}
    </div>
  );
}
