import { useRef, useState } from "react";
import { CONTAINER_TYPE } from "../../engine";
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
        [file === null, "Encryption cancelled: Select a file first."],
        [password === "", "Encryption cancelled: Enter a protection password."],
      ],
      setBusy: credentials.setBusy,
      begin: () => {
        setEncryptedFileBlob(null);
        services.addLog("info", `Starting compression and encryption of "${file!.name}"...`);
      },
      waitMs: fileEncryptWaitMs,
      workDuringWait: true,
      obstacle: () => fileMemoryShortage(file!.size),
      work: () =>
        withFileProgress(file!.size, "seal", services.setOperationProgress, (onRead) =>
          encryptFileInWorker(file!, password, onRead),
        ),
      succeed: (container) => {
        const outputName = file!.name + ".hcipher";
        setEncryptedFileBlob(new ProducedFile(container, CONTAINER_TYPE));
        setEncryptedFileName(outputName);
        return {
          statusMessage:
            "File encrypted successfully. Use the Download Container button to save it.",
          log: `File "${file!.name}" encrypted successfully into "${outputName}".`,
        };
      },
      fail: (error) => ({
        statusMessage: "File encryption failed: " + (errorMessage(error) || "Unknown error"),
        log: "File encryption error: " + errorText(error),
      }),
    });
  }

  function resetFileEncrypt() {
    setFileToEncrypt(null);
    setEncryptedFileBlob(null);
    credentials.setPassword("");
    services.setSecurityStatus("idle");
    if (fileToEncryptRef.current) fileToEncryptRef.current.value = "";
    services.addLog("info", "File encryption form reset.");
  }

  return workingModule(credentials, {
    canRun: fileToEncrypt !== null && credentials.password !== "",
    run: runFileEncrypt,
    reset: resetFileEncrypt,
    generatedPasswordLog: {
      addLog: services.addLog,
      message: "Secure password auto-generated for file encryption.",
    },
    fields: {
      fileToEncrypt,
      setFileToEncrypt,
      encryptedFileBlob,
      setEncryptedFileBlob,
      encryptedFileName,
      fileToEncryptRef,
    },
  });
}

export type FileEncryptModule = ReturnType<typeof useFileEncryptModule>;
