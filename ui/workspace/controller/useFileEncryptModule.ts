import { fixedTexts } from "../../presentation/catalogue";
import { CONTAINER_TYPE, savedFileName } from "../../engine";
import { encryptFileInWorker } from "./engineClient";
import { errorMessage, errorText, type OperationServices } from "./moduleOperation";
import { ProducedFile, type ModuleResult } from "./producedFile";
import { useFileModuleOperation, type FileOperationTexts } from "./useFileModuleOperation";
import { workingModule } from "./workingModule";

export const fileEncryptWaitMs = 800;

const texts: FileOperationTexts = {
  noFile: fixedTexts.fileEncryptNoFile,
  noPassword: fixedTexts.fileEncryptNoPassword,
  started: fixedTexts.fileEncryptStarted,
  cancelled: fixedTexts.fileEncryptCancelled,
  reset: fixedTexts.fileEncryptReset,
  taken: { drop: fixedTexts.logFileDroppedToEncrypt, chooser: fixedTexts.logFileChosenToEncrypt },
};

/** A container, with what its folder's archive left out when the shell sealed a folder. */
export interface SealedFile {
  readonly container: ModuleResult;
  readonly leftOut?: readonly string[];
}

export function useFileEncryptModule(services: OperationServices) {
  const core = useFileModuleOperation<SealedFile>(services, {
    kind: "seal",
    waitMs: fileEncryptWaitMs,
    texts,
    takesFolders: true,
    inPage: async (file, password, onRead) => ({
      container: new ProducedFile(
        await encryptFileInWorker(file, password, onRead),
        CONTAINER_TYPE,
      ),
    }),
    fromShell: ({ result, leftOut }) => ({ container: result, leftOut }),
    // Named as it will be saved, which is what the panel and the log then show; a folder too.
    saveOf: ({ container }, name) => ({
      file: container,
      name: savedFileName(name + ".hcipher"),
    }),
    succeed: ({ leftOut = [] }, name, save) => {
      const log = fixedTexts.fileEncryptedLog(name, save.name);
      return {
        statusMessage: fixedTexts.fileEncryptedStatus,
        log:
          leftOut.length === 0
            ? log
            : [
                { type: "success", message: log },
                { type: "info", message: fixedTexts.folderLeftOut(name, leftOut) },
              ],
      };
    },
    fail: (error) => ({
      statusMessage: fixedTexts.fileEncryptFailedStatus(errorMessage(error)),
      log: fixedTexts.fileEncryptFailedLog(errorText(error)),
    }),
  });

  return workingModule(core.credentials, {
    ...core.actions,
    generatedPasswordLog: {
      addLog: services.addLog,
      message: fixedTexts.filePasswordGenerated,
    },
    fields: {
      filesToEncrypt: core.files,
      takeFiles: core.takeFiles,
      chooseFolder: core.chooseFolder,
      encryptedFiles: core.rows,
      fileToEncryptRef: core.fileRef,
    },
  });
}

export type FileEncryptModule = ReturnType<typeof useFileEncryptModule>;
