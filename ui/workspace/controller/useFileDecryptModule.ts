import { useRef, useState } from "react";
import type { DecryptedFileResult } from "../../engine";
import { decryptContainerInWorker } from "./engineClient";
import { fileMemoryShortage } from "./memoryBudget";
import { runModuleOperation, errorMessage, type OperationServices } from "./moduleOperation";
import { restoredFileSave, type RestoredFileSave } from "./restoredFileSave";

export const fileDecryptWaitMs = 850;

export function useFileDecryptModule(services: OperationServices) {
  const [fileToDecrypt, setFileToDecrypt] = useState<File | null>(null);
  const [fileDecryptPassword, setFileDecryptPassword] = useState("");
  const [showFileDecryptPassword, setShowFileDecryptPassword] = useState(false);
  const [isDecryptingFile, setIsDecryptingFile] = useState(false);
  const [decryptedFileResult, setDecryptedFileResult] = useState<DecryptedFileResult | null>(null);
  // Fixed when the result arrives, from the container it came from.
  const [decryptedFileSave, setDecryptedFileSave] = useState<RestoredFileSave | null>(null);
  const fileToDecryptRef = useRef<HTMLInputElement>(null);

  function runFileDecrypt(): Promise<void> {
    const file = fileToDecrypt;
    const password = fileDecryptPassword;
    return runModuleOperation(services, {
      refusals: [
        [file === null, "Decryption cancelled: Select a protected (.hcipher) file first."],
        [password === "", "Decryption cancelled: Enter the decryption password."],
      ],
      setBusy: setIsDecryptingFile,
      begin: () => {
        setDecryptedFileResult(null);
        services.addLog(
          "info",
          `Opening secure container and deriving keys for "${file!.name}"...`,
        );
      },
      waitMs: fileDecryptWaitMs,
      obstacle: () => fileMemoryShortage(file!.size),
      work: () => decryptContainerInWorker(file!, password),
      succeed: (result) => {
        const save = restoredFileSave(result, file!.name);
        setDecryptedFileResult(result);
        setDecryptedFileSave(save);
        const original = result.fileName
          ? `"${result.fileName}"`
          : `name not stored, offered as "${save.name}"`;
        return {
          statusMessage:
            "Container decrypted successfully. Use the Download File button to save it.",
          log: `Container "${file!.name}" decrypted successfully. Original file: ${original}`,
        };
      },
      // Every cause reads alike on screen; the engine's reason goes to the log only.
      fail: (error) => ({
        statusMessage: "Incorrect password or corrupt container. Metadata could not be recovered.",
        log:
          "File decryption error: " + (errorMessage(error) || "Invalid key or violated integrity"),
      }),
    });
  }

  function resetFileDecrypt() {
    setFileToDecrypt(null);
    setDecryptedFileResult(null);
    setFileDecryptPassword("");
    services.setSecurityStatus("idle");
    if (fileToDecryptRef.current) fileToDecryptRef.current.value = "";
    services.addLog("info", "File decryption form reset.");
  }

  return {
    fileToDecrypt,
    setFileToDecrypt,
    fileDecryptPassword,
    setFileDecryptPassword,
    showFileDecryptPassword,
    setShowFileDecryptPassword,
    isDecryptingFile,
    decryptedFileResult,
    setDecryptedFileResult,
    decryptedFileSave,
    fileToDecryptRef,
    runFileDecrypt,
    resetFileDecrypt,
  };
}
