import { useState } from "react";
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

export function useFileEncryptModule(services: OperationServices) {
  const [encryptedFileName, setEncryptedFileName] = useState("");
  const core = useFileModuleOperation<ModuleResult>(services, {
    kind: "seal",
    waitMs: fileEncryptWaitMs,
    texts,
    inPage: async (file, password, onRead) =>
      new ProducedFile(await encryptFileInWorker(file, password, onRead), CONTAINER_TYPE),
    fromShell: ({ result }) => result,
    fileOf: (container) => container,
    succeed: (_container, name) => {
      // Named as it will be saved, which is what the panel and the log then show.
      const outputName = savedFileName(name + ".hcipher");
      setEncryptedFileName(outputName);
      return {
        statusMessage: fixedTexts.fileEncryptedStatus,
        log: fixedTexts.fileEncryptedLog(name, outputName),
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
      fileToEncrypt: core.file,
      takeFile: core.takeFile,
      encryptedFileBlob: core.result,
      encryptedFileName,
      fileToEncryptRef: core.fileRef,
    },
  });
}

export type FileEncryptModule = ReturnType<typeof useFileEncryptModule>;
