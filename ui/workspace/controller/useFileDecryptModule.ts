import { fixedTexts } from "../../presentation/catalogue";
import { decryptContainerInWorker } from "./engineClient";
import { errorMessage, type OperationServices } from "./moduleOperation";
import { ProducedFile, type RestoredFile } from "./producedFile";
import { restoredFileSave } from "./restoredFileSave";
import { useFileModuleOperation, type FileOperationTexts } from "./useFileModuleOperation";
import { workingModule } from "./workingModule";

export const fileDecryptWaitMs = 850;

// Any file is taken: whether it is a container is for the decryption to find out.
const texts: FileOperationTexts = {
  noFile: fixedTexts.fileDecryptNoFile,
  noPassword: fixedTexts.fileDecryptNoPassword,
  started: fixedTexts.fileDecryptStarted,
  cancelled: fixedTexts.fileDecryptCancelled,
  reset: fixedTexts.fileDecryptReset,
  taken: { drop: fixedTexts.logFileDroppedToDecrypt, chooser: fixedTexts.logContainerChosen },
};

// Whatever type the container stored, a restored file is handed to the save step as plain
// octets, so that a web view which fails to save it never shows it as a page inside the
// application's origin. The result panel shows the stored type.
const restoredSaveType = "application/octet-stream";

export function useFileDecryptModule(services: OperationServices) {
  const core = useFileModuleOperation<RestoredFile>(services, {
    kind: "open",
    waitMs: fileDecryptWaitMs,
    texts,
    takesFolders: false,
    inPage: async (file, password, onRead) => {
      const { content, ...metadata } = await decryptContainerInWorker(file, password, onRead);
      return { ...metadata, file: new ProducedFile([content], restoredSaveType) };
    },
    fromShell: ({ result, name, type, folder }) => ({
      fileName: name,
      mimeType: type,
      file: result,
      folder,
    }),
    // What saving the result hands over: the stored name, or the one offered in its place, from
    // the container it came from.
    saveOf: restoredFileSave,
    succeed: (result, name, save) => {
      // The log names the file as it will be saved: the stored name is anyone's text.
      return {
        statusMessage: fixedTexts.fileDecryptedStatus,
        log:
          result.fileName !== undefined
            ? fixedTexts.fileDecryptedLog(name, save.name)
            : fixedTexts.fileDecryptedUnnamedLog(name, save.name),
      };
    },
    // Every cause reads alike on screen; the engine's reason goes to the log only.
    fail: (error) => ({
      statusMessage: fixedTexts.fileDecryptFailedStatus,
      log: fixedTexts.fileDecryptFailedLog(errorMessage(error)),
    }),
  });

  return workingModule(core.credentials, {
    ...core.actions,
    fields: {
      filesToDecrypt: core.files,
      takeFiles: core.takeFiles,
      decryptedFiles: core.rows,
      fileToDecryptRef: core.fileRef,
    },
  });
}

export type FileDecryptModule = ReturnType<typeof useFileDecryptModule>;
