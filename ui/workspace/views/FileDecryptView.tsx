import { FileKey } from "lucide-react";
import type { RefObject } from "react";
import { forTable, type StringTable } from "../../presentation/catalogue";
import type { SavableFile } from "../controller/blobDownload";
import type { RestoredFile } from "../controller/producedFile";
import type { RestoredFileSave } from "../controller/restoredFileSave";
import type { AddLog } from "../controller/types";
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
  fileToDecrypt: File | null;
  setFileToDecrypt: (file: File | null) => void;
  decryptedFileResult: RestoredFile | null;
  /** What saving the result hands over: the stored name, or the one offered in its place. */
  decryptedFileSave: RestoredFileSave | null;
  fileToDecryptRef: RefObject<HTMLInputElement | null>;
  triggerBlobDownload: (file: SavableFile, name: string) => void;
  resetFileDecrypt: () => void;
  addLog: AddLog;
  setDecryptedFileResult: (result: RestoredFile | null) => void;
}) {
  const { t, fileToDecrypt, decryptedFileResult: result } = props;

  // Any file is taken: whether it is a container is for the decryption to find out.
  function takeFile(file: File, source: FileSource) {
    props.setFileToDecrypt(file);
    props.setDecryptedFileResult(null);
    props.addLog("info", takenFileLog(takenLogPrefix[source], file));
  }

  return (
    <div className="flex flex-col">
      <FieldLabel htmlFor="file-to-decrypt" text={t.selectHcipherLabel} />
      <DropZone
        t={t}
        look={purpleLook}
        chooserId="file-to-decrypt"
        chooserRef={props.fileToDecryptRef}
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
        remove={props.resetFileDecrypt}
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
            const save = props.decryptedFileSave;
            if (save) props.triggerBlobDownload(save.file, save.name);
          }}
          againCaption={t.decryptAnother}
          again={props.resetFileDecrypt}
        />
      )}
    </div>
  );
}
