import { useRef, useState } from "react";
import type { FileSource, ModuleFile } from "../../model/types";
import { fixedTexts, formatKilobytes } from "../../presentation/catalogue";
import { decryptContainerInWorker } from "./engineClient";
import { withFileProgress } from "./fileProgress";
import { fileMemoryShortage } from "./memoryBudget";
import { runModuleOperation, errorMessage, type OperationServices } from "./moduleOperation";
import { ProducedFile, type RestoredFile } from "./producedFile";
import { restoredFileSave, type RestoredFileSave } from "./restoredFileSave";
import {
  adoptChosenShellFile,
  discardResult,
  pageEngineFile,
  runShellJob,
} from "../shell/shellFiles";
import { operationControls, useModuleCredentials, workingModule } from "./workingModule";

export const fileDecryptWaitMs = 850;

const takenLog: Readonly<Record<FileSource, (name: string, kilobytes: string) => string>> = {
  drop: fixedTexts.logFileDroppedToDecrypt,
  chooser: fixedTexts.logContainerChosen,
};

// Whatever type the container stored, a restored file is handed to the save step as plain
// octets, so that a web view which fails to save it never shows it as a page inside the
// application's origin. The result panel shows the stored type.
const restoredSaveType = "application/octet-stream";

export function useFileDecryptModule(services: OperationServices) {
  const [fileToDecrypt, setFileToDecrypt] = useState<ModuleFile | null>(null);
  const credentials = useModuleCredentials();
  const [decryptedFileResult, setDecryptedFileResult] = useState<RestoredFile | null>(null);
  // What saving the result hands over: the stored name, or the one offered in its place; fixed
  // when the result arrives, from the container it came from.
  const [decryptedFileSave, setDecryptedFileSave] = useState<RestoredFileSave | null>(null);
  const fileToDecryptRef = useRef<HTMLInputElement>(null);

  // The module no longer shows its result: the shell may drop what it keeps of it.
  function dropResult() {
    discardResult(decryptedFileResult?.file);
    setDecryptedFileResult(null);
  }

  function runFileDecrypt(): Promise<void> {
    const file = fileToDecrypt;
    const password = credentials.password;
    const own = file && pageEngineFile(file);
    const controls = operationControls(credentials, own ? null : fixedTexts.fileDecryptCancelled);
    return runModuleOperation(services, {
      refusals: [
        [file === null, fixedTexts.fileDecryptNoFile],
        [password === "", fixedTexts.fileDecryptNoPassword],
      ],
      ...controls,
      begin: () => {
        dropResult();
        services.addLog("info", fixedTexts.fileDecryptStarted(file!.name));
      },
      waitMs: fileDecryptWaitMs,
      workDuringWait: true,
      // The shell works on the file from disk, in memory of its own.
      obstacle: own ? () => fileMemoryShortage(own.size) : undefined,
      work: async (): Promise<RestoredFile> => {
        if (!own) {
          const { signal } = controls.cancellation!;
          const show = services.setOperationProgress;
          const notice = services.noticeLongJobEnd;
          const job = await runShellJob("open", file!, password, show, signal, notice);
          const { result, name, type } = job;
          return { fileName: name, mimeType: type, file: result };
        }
        const { content, ...metadata } = await withFileProgress(
          own.size,
          "open",
          services.setOperationProgress,
          (onRead) => decryptContainerInWorker(own, password, onRead),
        );
        return { ...metadata, file: new ProducedFile([content], restoredSaveType) };
      },
      succeed: (result) => {
        const save = restoredFileSave(result, file!.name);
        setDecryptedFileResult(result);
        setDecryptedFileSave(save);
        // The log names the file as it will be saved: the stored name is anyone's text.
        return {
          statusMessage: fixedTexts.fileDecryptedStatus,
          log:
            result.fileName !== undefined
              ? fixedTexts.fileDecryptedLog(file!.name, save.name)
              : fixedTexts.fileDecryptedUnnamedLog(file!.name, save.name),
        };
      },
      // Every cause reads alike on screen; the engine's reason goes to the log only.
      fail: (error) => ({
        statusMessage: fixedTexts.fileDecryptFailedStatus,
        log: fixedTexts.fileDecryptFailedLog(errorMessage(error)),
      }),
    });
  }

  // Any file is taken: whether it is a container is for the decryption to find out.
  function takeFile(file: ModuleFile, source: FileSource) {
    setFileToDecrypt(file);
    dropResult();
    services.addLog("info", takenLog[source](file.name, formatKilobytes(file.size)));
    adoptChosenShellFile(file, source, setFileToDecrypt);
  }

  function resetFileDecrypt() {
    setFileToDecrypt(null);
    dropResult();
    credentials.setPassword("");
    services.setSecurityStatus("idle");
    if (fileToDecryptRef.current) fileToDecryptRef.current.value = "";
    services.addLog("info", fixedTexts.fileDecryptReset);
  }

  return workingModule(credentials, {
    canRun: fileToDecrypt !== null && credentials.password !== "",
    run: runFileDecrypt,
    reset: resetFileDecrypt,
    fields: {
      fileToDecrypt,
      takeFile,
      decryptedFileResult,
      setDecryptedFileResult,
      decryptedFileSave,
      fileToDecryptRef,
    },
  });
}

export type FileDecryptModule = ReturnType<typeof useFileDecryptModule>;
