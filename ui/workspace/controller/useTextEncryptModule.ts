import { useState } from "react";
import { encryptTextInWorker } from "./engineClient";
import {
  runModuleOperation,
  errorMessage,
  errorText,
  type OperationServices,
} from "./moduleOperation";
import { useCopyFeedback } from "./useCopyFeedback";

export const textWaitMs = 600;

export function useTextEncryptModule(services: OperationServices) {
  const [plainTextToEncrypt, setPlainTextToEncrypt] = useState("");
  const [textEncryptPassword, setTextEncryptPassword] = useState("");
  const [showTextEncryptPassword, setShowTextEncryptPassword] = useState(false);
  const [encryptedOutput, setEncryptedOutput] = useState("");
  const [isEncryptingText, setIsEncryptingText] = useState(false);
  const [isCopiedText, flashCopiedText] = useCopyFeedback();

  // The text and password are those of the moment of the press; the earlier block stays shown
  // while the new one is made, and a failure leaves it in place.
  function runTextEncrypt(): Promise<void> {
    const text = plainTextToEncrypt;
    const password = textEncryptPassword;
    return runModuleOperation(services, {
      refusals: [
        [text.trim() === "", "Encryption cancelled: No text to encrypt."],
        [password === "", "Encryption cancelled: You must enter a password."],
      ],
      setBusy: setIsEncryptingText,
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
    setTextEncryptPassword("");
    setEncryptedOutput("");
    services.setSecurityStatus("idle");
    services.addLog("info", "Text encryption form reset.");
  }

  return {
    plainTextToEncrypt,
    setPlainTextToEncrypt,
    textEncryptPassword,
    setTextEncryptPassword,
    showTextEncryptPassword,
    setShowTextEncryptPassword,
    encryptedOutput,
    isEncryptingText,
    isCopiedText,
    flashCopiedText,
    runTextEncrypt,
    resetTextEncrypt,
  };
}
