import { useRef, useState } from "react";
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
        [block.trim() === "", "Decryption cancelled: No ciphertext block provided."],
        [password === "", "Decryption cancelled: You must enter the password."],
      ],
      setBusy: credentials.setBusy,
      // The previous result disappears as soon as a new attempt starts.
      begin: () => setDecryptedOutput(""),
      waitMs: textWaitMs,
      work: () => decryptTextInWorker(block, password),
      succeed: (text) => {
        setDecryptedOutput(text);
        return {
          statusMessage: "Text decrypted and restored successfully. Integrity guaranteed.",
          log: "Text ciphertext decrypted and validated successfully.",
        };
      },
      // A wrong password and a damaged block read alike; the engine's reason goes to the log only.
      fail: (error) => ({
        statusMessage:
          "Decryption failed. Verify that the password is correct and the block is complete.",
        log:
          "Error decrypting text: " +
          (errorMessage(error) || "Incorrect password or corrupt block"),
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
        services.addLog("info", "Ciphertext loaded from file: " + file.name);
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
    services.addLog("info", "Text decryption form reset.");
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
