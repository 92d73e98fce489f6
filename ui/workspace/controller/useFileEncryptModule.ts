import { useRef, useState } from "react";
import type { FileSource } from "../../model/types";
import { fixedTexts, formatKilobytes } from "../../presentation/catalogue";
import { CONTAINER_TYPE, savedFileName } from "../../engine";
import { encryptFileInWorker } from "./engineClient";
import { withFileProgress } from "./fileProgress";
import { fileMemoryShortage } from "./memoryBudget";
import {
  runModuleOperation,
  errorMessage,
  errorText,
  type OperationServices,
} from "./moduleOperation";
import { ProducedFile } from "./producedFile";
import { useModuleCredentials, workingModule } from "./workingModule";

export const fileEncryptWaitMs = 800;

const takenLog: Readonly<Record<FileSource, (name: string, kilobytes: string) => string>> = {
  drop: fixedTexts.logFileDroppedToEncrypt,
  chooser: fixedTexts.logFileChosenToEncrypt,
};

export function useFileEncryptModule(services: OperationServices) {
  const [fileToEncrypt, setFileToEncrypt] = useState<File | null>(null);
  const credentials = useModuleCredentials();
  const [encryptedFileBlob, setEncryptedFileBlob] = useState<ProducedFile | null>(null);
  const [encryptedFileName, setEncryptedFileName] = useState("");
  const fileToEncryptRef = useRef<HTMLInputElement>(null);

  function runFileEncrypt(): Promise<void> {
    const file = fileToEncrypt;
    const password = credentials.password;
    return runModuleOperation(services, {
      refusals: [
        [file === null, fixedTexts.fileEncryptNoFile],
        [password === "", fixedTexts.fileEncryptNoPassword],
      ],
      setBusy: credentials.setBusy,
      begin: () => {
        setEncryptedFileBlob(null);
        services.addLog("info", fixedTexts.fileEncryptStarted(file!.name));
      },
      waitMs: fileEncryptWaitMs,
      workDuringWait: true,
      obstacle: () => fileMemoryShortage(file!.size),
      work: () =>
        withFileProgress(file!.size, "seal", services.setOperationProgress, (onRead) =>
          encryptFileInWorker(file!, password, onRead),
        ),
      succeed: (container) => {
        // Named as it will be saved, which is what the panel and the log then show.
        const outputName = savedFileName(file!.name + ".hcipher");
        setEncryptedFileBlob(new ProducedFile(container, CONTAINER_TYPE));
        setEncryptedFileName(outputName);
        return {
          statusMessage: fixedTexts.fileEncryptedStatus,
          log: fixedTexts.fileEncryptedLog(file!.name, outputName),
        };
      },
      fail: (error) => ({
        statusMessage: fixedTexts.fileEncryptFailedStatus(errorMessage(error)),
        log: fixedTexts.fileEncryptFailedLog(errorText(error)),
      }),
    });
  }

  // A new file replaces the result but keeps the password and the status.
  function takeFile(file: File, source: FileSource) {
    setFileToEncrypt(file);
    setEncryptedFileBlob(null);
    services.addLog("info", takenLog[source](file.name, formatKilobytes(file.size)));
  }

  function resetFileEncrypt() {
    setFileToEncrypt(null);
    setEncryptedFileBlob(null);
    credentials.setPassword("");
    services.setSecurityStatus("idle");
    if (fileToEncryptRef.current) fileToEncryptRef.current.value = "";
    services.addLog("info", fixedTexts.fileEncryptReset);
  }

  return workingModule(credentials, {
    canRun: fileToEncrypt !== null && credentials.password !== "",
    run: runFileEncrypt,
    reset: resetFileEncrypt,
    generatedPasswordLog: {
      addLog: services.addLog,
      message: fixedTexts.filePasswordGenerated,
    },
    fields: {
      fileToEncrypt,
      takeFile,
      encryptedFileBlob,
      setEncryptedFileBlob,
      encryptedFileName,
      fileToEncryptRef,
    },
  });
}

export type FileEncryptModule = ReturnType<typeof useFileEncryptModule>;
