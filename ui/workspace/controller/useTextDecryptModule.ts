import { useRef, useState } from "react";
import { fixedTexts } from "../../presentation/catalogue";
import { decryptTextInWorker } from "./engineClient";
import { runModuleOperation, errorMessage, type OperationServices } from "./moduleOperation";
import { useCopyFeedback } from "./useCopyFeedback";
import { textWaitMs } from "./useTextEncryptModule";
import { useModuleCredentials, workingModule } from "./workingModule";

export function useTextDecryptModule(services: OperationServices) {
  const [encryptedInputText, setEncryptedInputText] = useState("");
  const credentials = useModuleCredentials();
  const [decryptedOutput, setDecryptedOutput] = useState("");
  const [isCopiedDecrypted, flashCopiedDecrypted] = useCopyFeedback();
  // The hidden ".txt" chooser lives in the module view; the header's import button opens it.
  const ciphertextChooserRef = useRef<HTMLInputElement>(null);

  function runTextDecrypt(): Promise<void> {
    const block = encryptedInputText;
    const password = credentials.password;
    return runModuleOperation(services, {
      refusals: [
        [block.trim() === "", fixedTexts.textDecryptNoBlock],
        [password === "", fixedTexts.textDecryptNoPassword],
      ],
      setBusy: credentials.setBusy,
      // The previous result disappears as soon as a new attempt starts.
      begin: () => setDecryptedOutput(""),
      waitMs: textWaitMs,
      work: () => decryptTextInWorker(block, password),
      succeed: (text) => {
        setDecryptedOutput(text);
        return {
          statusMessage: fixedTexts.textDecryptedStatus,
          log: fixedTexts.textDecryptedLog,
        };
      },
      // A wrong password and a damaged block read alike; the engine's reason goes to the log only.
      fail: (error) => ({
        statusMessage: fixedTexts.textDecryptFailedStatus,
        log: fixedTexts.textDecryptFailedLog(errorMessage(error)),
      }),
    });
  }

  /** Loads the chosen ".txt" file into the ciphertext field. */
  function importCiphertextFile(chooser: HTMLInputElement) {
    const file = chooser.files?.[0];
    if (!file) return;
    const reading = file.text();
    // Cleared at once, so choosing the same file again is reported as a new choice.
    chooser.value = "";
    reading.then(
      (text) => {
        if (text === "") return;
        setEncryptedInputText(text);
        services.addLog("info", fixedTexts.ciphertextImported(file.name));
      },
      () => {
        // An unreadable file changes nothing.
      },
    );
  }

  function resetTextDecrypt() {
    setEncryptedInputText("");
    credentials.setPassword("");
    setDecryptedOutput("");
    services.setSecurityStatus("idle");
    services.addLog("info", fixedTexts.textDecryptReset);
  }

  return workingModule(credentials, {
    canRun: encryptedInputText.trim() !== "" && credentials.password !== "",
    run: runTextDecrypt,
    reset: resetTextDecrypt,
    fields: {
      encryptedInputText,
      setEncryptedInputText,
      decryptedOutput,
      isCopiedDecrypted,
      flashCopiedDecrypted,
      ciphertextChooserRef,
      importCiphertextFile,
    },
  });
}

export type TextDecryptModule = ReturnType<typeof useTextDecryptModule>;
