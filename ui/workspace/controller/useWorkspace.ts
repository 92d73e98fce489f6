import { useState } from "react";
import { createBlobSaver } from "./blobDownload";
import { writeClipboardSecret, writeClipboardText } from "./clipboard";
import type { OperationServices } from "./moduleOperation";
import type { TabId, WorkingTabId } from "../../model/types";
import { catalogues, fixedTexts, type LanguageCode } from "../../presentation/catalogue";
import { noticeLongJobEnd, useCloseQuestion } from "../shell/desktopShell";
import { useActivityLog } from "./useActivityLog";
import { useFileDecryptModule } from "./useFileDecryptModule";
import { useFileEncryptModule } from "./useFileEncryptModule";
import { useRestartNotice } from "./useRestartNotice";
import { useShellOffers } from "../shell/useShellOffers";
import { useOperationStatus } from "./useOperationStatus";
import { useTextDecryptModule } from "./useTextDecryptModule";
import { useTextEncryptModule } from "./useTextEncryptModule";
import { useToast } from "./useToast";
import type { WorkingModule } from "./workingModule";

export const secureBlockFileName = "harbor-cipher-secure-block.txt";

/** All state of the workspace and every operation on it. */
export function useWorkspace() {
  const [activeTab, setActiveTab] = useState<TabId>("text-encrypt");
  const [language, setLanguage] = useState<LanguageCode>("en");
  const [isPrivacyOpen, setIsPrivacyOpen] = useState(false);
  const status = useOperationStatus();
  const log = useActivityLog();
  const restart = useRestartNotice(() => log.addLog("info", fixedTexts.logRestarted));
  const { toast, showToast } = useToast();
  const t = catalogues[language];

  const services: OperationServices = {
    addLog: log.addLog,
    setSecurityStatus: status.setSecurityStatus,
    setStatusMessage: status.setStatusMessage,
    setOperationProgress: status.setOperationProgress,
    noticeLongJobEnd: (end) => noticeLongJobEnd(t, end),
  };
  // The controllers of the working modules, by tab identifier.
  const modules = {
    "text-encrypt": useTextEncryptModule(services),
    "text-decrypt": useTextDecryptModule(services),
    "file-encrypt": useFileEncryptModule(services),
    "file-decrypt": useFileDecryptModule(services),
  } satisfies Record<WorkingTabId, WorkingModule<unknown>>;

  // Files the user gave the window itself open their module and are taken as chosen ones.
  const shellDragOver = useShellOffers(activeTab, (tab, files, source) => {
    setActiveTab(tab);
    modules[tab].fields.takeFiles(files, source);
  });

  const triggerBlobDownload = createBlobSaver(log.addLog, showToast, status.setOperationProgress);
  const results = [
    ...(modules["file-encrypt"].fields.encryptedFiles ?? []),
    ...(modules["file-decrypt"].fields.decryptedFiles ?? []),
  ];
  useCloseQuestion(
    t,
    results.flatMap((row) => ("save" in row ? [row.save] : [])),
    triggerBlobDownload,
  );

  // A decrypted text is a secret; an armoured block is not.
  function copyToClipboard(text: string, isDecrypted: boolean) {
    if (isDecrypted) {
      writeClipboardSecret(text);
      modules["text-decrypt"].fields.flashCopiedDecrypted();
      log.addLog("info", fixedTexts.plaintextCopied);
    } else {
      writeClipboardText(text);
      modules["text-encrypt"].fields.flashCopiedText();
      log.addLog("info", fixedTexts.ciphertextCopied);
    }
  }

  function downloadTextAsFile(text: string): Promise<void> {
    const blob = new Blob([text], { type: "text/plain;charset=utf-8" });
    return triggerBlobDownload(blob, secureBlockFileName);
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
    modules,
    shellDragOver,
  };
}

export type WorkspaceController = ReturnType<typeof useWorkspace>;
