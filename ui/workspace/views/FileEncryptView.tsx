import { CloudUpload, FileText } from "lucide-react";
import type { Catalogue } from "../../presentation/catalogue";
import type { SavableFile } from "../controller/blobDownload";
import type { FileEncryptModule } from "../controller/useFileEncryptModule";
import { FieldLabel } from "./FieldLabel";
import { fileToEncryptDetail } from "./fileModules/detailLines";
import { DropZone } from "./fileModules/DropZone";
import { FileResultPanel } from "./fileModules/FileResultPanel";
import { cyanLook } from "./fileModules/moduleLooks";

export function FileEncryptView(props: {
  t: Catalogue;
  module: FileEncryptModule;
  triggerBlobDownload: (file: SavableFile, name: string) => void;
  dragOver: boolean;
}) {
  const { t } = props;
  const m = props.module.fields;
  const { fileToEncrypt, encryptedFileBlob } = m;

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
        dragOver={props.dragOver}
        takeFile={m.takeFile}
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
