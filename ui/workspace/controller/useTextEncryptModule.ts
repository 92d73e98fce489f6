import { useState } from "react";
import { encryptTextInWorker } from "./engineClient";
import {
  runModuleOperation,
  errorMessage,
  errorText,
  type OperationServices,
} from "./moduleOperation";
import { useCopyFeedback } from "./useCopyFeedback";
import { useModuleCredentials, workingModule } from "./workingModule";

export const textWaitMs = 600;

export function useTextEncryptModule(services: OperationServices) {
  const [plainTextToEncrypt, setPlainTextToEncrypt] = useState("");
  const credentials = useModuleCredentials();
  const [encryptedOutput, setEncryptedOutput] = useState("");
  const [isCopiedText, flashCopiedText] = useCopyFeedback();

  // The text and password are those of the moment of the press; the earlier block stays shown
  // while the new one is made, and a failure leaves it in place.
  function runTextEncrypt(): Promise<void> {
    const text = plainTextToEncrypt;
    const password = credentials.password;
    return runModuleOperation(services, {
      refusals: [
        [text.trim() === "", "Encryption cancelled: No text to encrypt."],
        [password === "", "Encryption cancelled: You must enter a password."],
      ],
      setBusy: credentials.setBusy,
      waitMs: textWaitMs,
      work: () => encryptTextInWorker(text, password),
      succeed: (block) => {
        setEncryptedOutput(block);
        return {
          statusMessage: "Text encrypted successfully. The block is mathematically armored.",
          log: "Text encrypted successfully using AES-256-GCM.",
        };
      },
      fail: (error) => ({
        statusMessage: "Encryption failed: " + (errorMessage(error) || "Unknown error"),
        log: "Text encryption error: " + errorText(error),
      }),
    });
  }

  function resetTextEncrypt() {
    setPlainTextToEncrypt("");
    credentials.setPassword("");
    setEncryptedOutput("");
    services.setSecurityStatus("idle");
    services.addLog("info", "Text encryption form reset.");
  }

  return workingModule(credentials, {
    canRun: plainTextToEncrypt.trim() !== "" && credentials.password !== "",
    run: runTextEncrypt,
    reset: resetTextEncrypt,
    generatedPasswordLog: {
      addLog: services.addLog,
      message: "Secure password auto-generated for text encryption.",
    },
    fields: {
      plainTextToEncrypt,
      setPlainTextToEncrypt,
      encryptedOutput,
      isCopiedText,
      flashCopiedText,
    },
  });
}

export type TextEncryptModule = ReturnType<typeof useTextEncryptModule>;
