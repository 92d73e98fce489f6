import { useRef, useState } from "react";
import type { FileSource, ModuleFile } from "../../model/types";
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
import { ProducedFile, type ModuleResult } from "./producedFile";
import {
  adoptChosenShellFile,
  discardResult,
  pageEngineFile,
  runShellJob,
} from "../shell/shellFiles";
import { operationControls, useModuleCredentials, workingModule } from "./workingModule";

export const fileEncryptWaitMs = 800;

const takenLog: Readonly<Record<FileSource, (name: string, kilobytes: string) => string>> = {
  drop: fixedTexts.logFileDroppedToEncrypt,
  chooser: fixedTexts.logFileChosenToEncrypt,
};

export function useFileEncryptModule(services: OperationServices) {
  const [fileToEncrypt, setFileToEncrypt] = useState<ModuleFile | null>(null);
  const credentials = useModuleCredentials();
  const [encryptedFileBlob, setEncryptedFileBlob] = useState<ModuleResult | null>(null);
  const [encryptedFileName, setEncryptedFileName] = useState("");
  const fileToEncryptRef = useRef<HTMLInputElement>(null);

  // The module no longer shows its result: the shell may drop what it keeps of it.
  function dropResult() {
    discardResult(encryptedFileBlob);
    setEncryptedFileBlob(null);
  }

  function runFileEncrypt(): Promise<void> {
    const file = fileToEncrypt;
    const password = credentials.password;
    const own = file && pageEngineFile(file);
    const controls = operationControls(credentials, own ? null : fixedTexts.fileEncryptCancelled);
    return runModuleOperation(services, {
      refusals: [
        [file === null, fixedTexts.fileEncryptNoFile],
        [password === "", fixedTexts.fileEncryptNoPassword],
      ],
      ...controls,
      begin: () => {
        dropResult();
        services.addLog("info", fixedTexts.fileEncryptStarted(file!.name));
      },
      waitMs: fileEncryptWaitMs,
      workDuringWait: true,
      // The shell works on the file from disk, in memory of its own.
      obstacle: own ? () => fileMemoryShortage(own.size) : undefined,
      work: async (): Promise<ModuleResult> => {
        if (!own) {
          const { signal } = controls.cancellation!;
          const show = services.setOperationProgress;
          const notice = services.noticeLongJobEnd;
          return (await runShellJob("seal", file!, password, show, signal, notice)).result;
        }
        const container = await withFileProgress(
          own.size,
          "seal",
          services.setOperationProgress,
          (onRead) => encryptFileInWorker(own, password, onRead),
        );
        return new ProducedFile(container, CONTAINER_TYPE);
      },
      succeed: (container) => {
        // Named as it will be saved, which is what the panel and the log then show.
        const outputName = savedFileName(file!.name + ".hcipher");
        setEncryptedFileBlob(container);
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
  function takeFile(file: ModuleFile, source: FileSource) {
    setFileToEncrypt(file);
    dropResult();
    services.addLog("info", takenLog[source](file.name, formatKilobytes(file.size)));
    adoptChosenShellFile(file, source, setFileToEncrypt);
  }

  function resetFileEncrypt() {
    setFileToEncrypt(null);
    dropResult();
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
