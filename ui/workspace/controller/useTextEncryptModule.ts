import { useState } from "react";
import { fixedTexts } from "../../presentation/catalogue";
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
        [text.trim() === "", fixedTexts.textEncryptNoText],
        [password === "", fixedTexts.textEncryptNoPassword],
      ],
      setBusy: credentials.setBusy,
      waitMs: textWaitMs,
      work: () => encryptTextInWorker(text, password),
      succeed: (block) => {
        setEncryptedOutput(block);
        return {
          statusMessage: fixedTexts.textEncryptedStatus,
          log: fixedTexts.textEncryptedLog,
        };
      },
      fail: (error) => ({
        statusMessage: fixedTexts.textEncryptFailedStatus(errorMessage(error)),
        log: fixedTexts.textEncryptFailedLog(errorText(error)),
      }),
    });
  }

  function resetTextEncrypt() {
    setPlainTextToEncrypt("");
    credentials.setPassword("");
    setEncryptedOutput("");
    services.setSecurityStatus("idle");
    services.addLog("info", fixedTexts.textEncryptReset);
  }

  return workingModule(credentials, {
    canRun: plainTextToEncrypt.trim() !== "" && credentials.password !== "",
    run: runTextEncrypt,
    reset: resetTextEncrypt,
    generatedPasswordLog: {
      addLog: services.addLog,
      message: fixedTexts.textPasswordGenerated,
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
