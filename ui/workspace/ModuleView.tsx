import { AuditView } from "../presentation/audit/AuditView";
import type { StringTable } from "../presentation/catalogue";
import type { TabId } from "./controller/types";
import type { WorkspaceController } from "./controller/useWorkspace";
import { FileModulePlaceholder } from "./views/FileModulePlaceholder";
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
      return <FileModulePlaceholder t={t} decrypt={false} />;
    case "file-decrypt":
      return <FileModulePlaceholder t={t} decrypt />;
    case "technical":
      return <AuditView t={t} />;
  }
}
