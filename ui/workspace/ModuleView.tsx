import { AuditView } from "../presentation/audit/AuditView";
import type { StringTable } from "../presentation/catalogue";
import type { TabId } from "./controller/types";
import type { WorkspaceController } from "./controller/useWorkspace";
import { FileDecryptView } from "./views/FileDecryptView";
import { FileEncryptView } from "./views/FileEncryptView";
import { TextDecryptView } from "./views/TextDecryptView";
import { TextEncryptView } from "./views/TextEncryptView";

/** The view of one module, given what that view receives. */
export function ModuleView(props: { tab: TabId; w: WorkspaceController; t: StringTable }) {
  const { w, t } = props;
  switch (props.tab) {
    case "text-encrypt":
      return (
        <TextEncryptView
          t={t}
          plainTextToEncrypt={w.plainTextToEncrypt}
          setPlainTextToEncrypt={w.setPlainTextToEncrypt}
          encryptedOutput={w.encryptedOutput}
          isCopiedText={w.isCopiedText}
          copyToClipboard={w.copyToClipboard}
          downloadTextAsFile={w.downloadTextAsFile}
        />
      );
    case "text-decrypt":
      return (
        <TextDecryptView
          t={t}
          encryptedInputText={w.encryptedInputText}
          setEncryptedInputText={w.setEncryptedInputText}
          decryptedOutput={w.decryptedOutput}
          isCopiedDecrypted={w.isCopiedDecrypted}
          copyToClipboard={w.copyToClipboard}
          ciphertextChooserRef={w.ciphertextChooserRef}
          importCiphertextFile={w.importCiphertextFile}
        />
      );
    case "file-encrypt":
      return (
        <FileEncryptView
          t={t}
          fileToEncrypt={w.fileToEncrypt}
          setFileToEncrypt={w.setFileToEncrypt}
          encryptedFileBlob={w.encryptedFileBlob}
          encryptedFileName={w.encryptedFileName}
          fileToEncryptRef={w.fileToEncryptRef}
          triggerBlobDownload={w.triggerBlobDownload}
          resetFileEncrypt={w.resetFileEncrypt}
          addLog={w.addLog}
          setEncryptedFileBlob={w.setEncryptedFileBlob}
        />
      );
    case "file-decrypt":
      return (
        <FileDecryptView
          t={t}
          fileToDecrypt={w.fileToDecrypt}
          setFileToDecrypt={w.setFileToDecrypt}
          decryptedFileResult={w.decryptedFileResult}
          decryptedFileSave={w.decryptedFileSave}
          fileToDecryptRef={w.fileToDecryptRef}
          triggerBlobDownload={w.triggerBlobDownload}
          resetFileDecrypt={w.resetFileDecrypt}
          addLog={w.addLog}
          setDecryptedFileResult={w.setDecryptedFileResult}
        />
      );
    case "technical":
      return <AuditView t={t} />;
  }
}
