import { useState } from "react";
import { generatePassword } from "../../engine";
import { createBlobSaver } from "./blobDownload";
import { writeClipboardText } from "./clipboard";
import type { OperationServices } from "./moduleOperation";
import type { GeneratorMode, LanguageCode, TabId } from "./types";
import { useActivityLog } from "./useActivityLog";
import { useFileDecryptModule } from "./useFileDecryptModule";
import { useFileEncryptModule } from "./useFileEncryptModule";
import { restartLogMessage, useRestartNotice } from "./useRestartNotice";
import { useOperationStatus } from "./useOperationStatus";
import { useTextDecryptModule } from "./useTextDecryptModule";
import { useTextEncryptModule } from "./useTextEncryptModule";
import { useToast } from "./useToast";

export const secureBlockFileName = "harbor-cipher-secure-block.txt";

/** All state of the workspace and every operation on it. */
export function useWorkspace() {
  const [activeTab, setActiveTab] = useState<TabId>("text-encrypt");
  const [language, setLanguage] = useState<LanguageCode>("en");
  const [isPrivacyOpen, setIsPrivacyOpen] = useState(false);
  const status = useOperationStatus();
  const restart = useRestartNotice();
  const log = useActivityLog(restart.restarted ? [restartLogMessage] : []);
  const { toast, showToast } = useToast();

  const services: OperationServices = {
    addLog: log.addLog,
    setSecurityStatus: status.setSecurityStatus,
    setStatusMessage: status.setStatusMessage,
    setOperationProgress: status.setOperationProgress,
  };
  const textEncrypt = useTextEncryptModule(services);
  const textDecrypt = useTextDecryptModule(services);
  const fileEncrypt = useFileEncryptModule(services);
  const fileDecrypt = useFileDecryptModule(services);

  const triggerBlobDownload = createBlobSaver(log.addLog, showToast, status.setOperationProgress);

  function copyToClipboard(text: string, isDecrypted: boolean) {
    writeClipboardText(text);
    if (isDecrypted) {
      textDecrypt.flashCopiedDecrypted();
      log.addLog("info", "Decrypted text copied to clipboard.");
    } else {
      textEncrypt.flashCopiedText();
      log.addLog("info", "Ciphertext copied to clipboard.");
    }
  }

  function downloadTextAsFile(text: string): Promise<void> {
    const blob = new Blob([text], { type: "text/plain;charset=utf-8" });
    return triggerBlobDownload(blob, secureBlockFileName);
  }

  function applyGeneratedPassword(mode: GeneratorMode) {
    const password = generatePassword();
    if (mode === "encrypt-text") {
      textEncrypt.setTextEncryptPassword(password);
      textEncrypt.setShowTextEncryptPassword(true);
      log.addLog("info", "Secure password auto-generated for text encryption.");
    } else {
      fileEncrypt.setFileEncryptPassword(password);
      fileEncrypt.setShowFileEncryptPassword(true);
      log.addLog("info", "Secure password auto-generated for file encryption.");
    }
  }

  return {
    activeTab,
    setActiveTab,
    language,
    setLanguage,
    isPrivacyOpen,
    setIsPrivacyOpen,
    isRestartNoticeOpen: restart.isRestartNoticeOpen,
    dismissRestartNotice: restart.dismissRestartNotice,
    ...status,
    logs: log.logs,
    setLogs: log.setLogs,
    addLog: log.addLog,
    clearLog: () => log.clearLog(language),
    toast,
    showToast,
    triggerBlobDownload,
    copyToClipboard,
    downloadTextAsFile,
    applyGeneratedPassword,
    ...textEncrypt,
    ...textDecrypt,
    ...fileEncrypt,
    ...fileDecrypt,
  };
}

export type WorkspaceController = ReturnType<typeof useWorkspace>;
