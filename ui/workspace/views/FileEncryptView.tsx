import { CloudUpload, FileText } from "lucide-react";
import { fixedTexts, type Catalogue } from "../../presentation/catalogue";
import type { SavableFile } from "../controller/blobDownload";
import type { AddLog } from "../../model/types";
import type { FileEncryptModule } from "../controller/useFileEncryptModule";
import { FieldLabel } from "./FieldLabel";
import { fileToEncryptDetail } from "./fileModules/detailLines";
import { DropZone, type FileSource } from "./fileModules/DropZone";
import { FileResultPanel } from "./fileModules/FileResultPanel";
import { formatKilobytes } from "./fileModules/kilobytes";
import { cyanLook } from "./fileModules/moduleLooks";

const takenLog: Readonly<Record<FileSource, (name: string, kilobytes: string) => string>> = {
  drop: fixedTexts.logFileDroppedToEncrypt,
  chooser: fixedTexts.logFileChosenToEncrypt,
};

export function FileEncryptView(props: {
  t: Catalogue;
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
    props.addLog("info", takenLog[source](file.name, formatKilobytes(file.size)));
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
          title: t.dropFileTitle,
          hint: t.dropFileHint,
          badge: t.dropFileBadge,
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
