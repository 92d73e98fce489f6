import { FileKey } from "lucide-react";
import type { Catalogue } from "../../presentation/catalogue";
import type { SavableFile } from "../controller/blobDownload";
import type { FileDecryptModule } from "../controller/useFileDecryptModule";
import { FieldLabel } from "./FieldLabel";
import { containerDetail, restoredFileDetail } from "./fileModules/detailLines";
import { DropZone } from "./fileModules/DropZone";
import { FileResultPanel } from "./fileModules/FileResultPanel";
import { purpleLook } from "./fileModules/moduleLooks";

export function FileDecryptView(props: {
  t: Catalogue;
  module: FileDecryptModule;
  triggerBlobDownload: (file: SavableFile, name: string) => void;
  dragOver: boolean;
}) {
  const { t } = props;
  const m = props.module.fields;
  const { fileToDecrypt, decryptedFileResult: result } = m;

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
          title: t.dropContainerTitle,
          hint: t.dropContainerHint,
          badge: t.dropContainerBadge,
        }}
        chosen={
          fileToDecrypt && {
            glyph: FileKey,
            name: fileToDecrypt.name,
            detail: containerDetail(t, fileToDecrypt),
          }
        }
        dragOver={props.dragOver}
        takeFile={m.takeFile}
        remove={props.module.reset}
      />
      {result && (
        <FileResultPanel
          heading={t.fileDecryptSuccess}
          sentence={t.fileDecryptSuccessSub}
          // The name it will be saved under; none when the container stored none.
          name={result.fileName === undefined ? "" : (m.decryptedFileSave?.name ?? "")}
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
