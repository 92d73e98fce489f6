import { FileKey } from "lucide-react";
import type { Catalogue } from "../../presentation/catalogue";
import type { FileDecryptModule } from "../controller/useFileDecryptModule";
import { FieldLabel } from "./FieldLabel";
import { chosenFiles, containerDetail, restoredFileDetail } from "./fileModules/detailLines";
import { DropZone } from "./fileModules/DropZone";
import { FileResultPanel } from "./fileModules/FileResultPanel";
import { purpleLook } from "./fileModules/moduleLooks";
import {
  resultPanelRows,
  saveEveryResult,
  showSavedResult,
  type SaveFile,
} from "./fileModules/resultRows";

export function FileDecryptView(props: {
  t: Catalogue;
  module: FileDecryptModule;
  triggerBlobDownload: SaveFile;
  dragOver: boolean;
}) {
  const { t } = props;
  const m = props.module.fields;
  const { filesToDecrypt, decryptedFiles } = m;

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
        chosen={chosenFiles(t, filesToDecrypt, FileKey, containerDetail)}
        dragOver={props.dragOver}
        takeFiles={m.takeFiles}
        remove={props.module.reset}
      />
      {decryptedFiles && (
        <FileResultPanel
          heading={t.fileDecryptSuccess}
          sentence={t.fileDecryptSuccessSub}
          rows={resultPanelRows(decryptedFiles, props.triggerBlobDownload, (row, several) => ({
            // The name it will be saved under; alone, none when the container stored none.
            name: several || row.result.fileName !== undefined ? row.save.name : "",
            detail: restoredFileDetail(t, row.result),
            caption: row.result.folder ? t.downloadFolder : t.downloadFile,
          }))}
          leftEdge
          saveAllCaption={t.downloadAll}
          saveAll={saveEveryResult(decryptedFiles, props.triggerBlobDownload)}
          againCaption={t.decryptAnother}
          again={props.module.reset}
          showSaved={showSavedResult(decryptedFiles, t.showInFiles)}
        />
      )}
    </div>
  );
}
