import { CloudUpload, FileText, Folder } from "lucide-react";
import { isFolder } from "../../model/types";
import { formatKilobytes, type Catalogue } from "../../presentation/catalogue";
import type { FileEncryptModule } from "../controller/useFileEncryptModule";
import { FieldLabel } from "./FieldLabel";
import { chosenFiles, fileToEncryptDetail } from "./fileModules/detailLines";
import { DropZone } from "./fileModules/DropZone";
import { FileResultPanel } from "./fileModules/FileResultPanel";
import { cyanLook } from "./fileModules/moduleLooks";
import {
  resultPanelRows,
  saveEveryResult,
  showSavedResult,
  type SaveFile,
} from "./fileModules/resultRows";

export function FileEncryptView(props: {
  t: Catalogue;
  module: FileEncryptModule;
  triggerBlobDownload: SaveFile;
  dragOver: boolean;
}) {
  const { t } = props;
  const m = props.module.fields;
  const { filesToEncrypt, encryptedFiles, chooseFolder } = m;
  const onlyFolder = filesToEncrypt.length === 1 && isFolder(filesToEncrypt[0]!);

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
        chosen={chosenFiles(t, filesToEncrypt, onlyFolder ? Folder : FileText, fileToEncryptDetail)}
        dragOver={props.dragOver}
        takeFiles={m.takeFiles}
        remove={props.module.reset}
        folderChoice={chooseFolder && { caption: t.chooseFolder, choose: chooseFolder }}
      />
      {encryptedFiles && (
        <FileResultPanel
          heading={t.fileEncryptSuccess}
          sentence={t.fileEncryptSuccessSub}
          rows={resultPanelRows(encryptedFiles, props.triggerBlobDownload, ({ save }, several) => ({
            name: save.name,
            // Among several, each container's size tells them apart at a glance.
            detail: several ? t.fileSize(formatKilobytes(save.file.size)) : undefined,
            caption: t.downloadContainer,
          }))}
          leftEdge={false}
          saveAllCaption={t.downloadAll}
          saveAll={saveEveryResult(encryptedFiles, props.triggerBlobDownload)}
          againCaption={t.encryptAnother}
          again={props.module.reset}
          showSaved={showSavedResult(encryptedFiles, t.showInFiles)}
        />
      )}
    </div>
  );
}
