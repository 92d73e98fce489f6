import {
  Cpu,
  Download,
  File,
  FileKey,
  Lock,
  LockOpen,
  Shield,
  type LucideIcon,
} from "lucide-react";
import type { ReactNode } from "react";
import { AuditView } from "../presentation/audit/AuditView";
import type { Catalogue } from "../presentation/catalogue";
import { HeaderButton } from "../presentation/frame/HeaderButton";
import type { TabId } from "../model/types";
import type { WorkspaceController } from "./controller/useWorkspace";
import type { WorkingModule } from "./controller/workingModule";
import { FileDecryptView } from "./views/FileDecryptView";
import { FileEncryptView } from "./views/FileEncryptView";
import { TextDecryptView } from "./views/TextDecryptView";
import { TextEncryptView } from "./views/TextEncryptView";

/** What a module's parts are drawn from. */
export interface ModuleScreen {
  readonly w: WorkspaceController;
  readonly t: Catalogue;
}

/** The action button of a working module. */
export interface ActionLooks {
  readonly glyph: LucideIcon;
  readonly caption: (t: Catalogue) => string;
  readonly busyCaption: (t: Catalogue) => string;
}

export interface ModuleEntry {
  /** The navigation entry's glyph. */
  readonly glyph: LucideIcon;
  /** The navigation entry, and in capitals the panel's title. */
  readonly title: (t: Catalogue) => string;
  readonly subtitle: (t: Catalogue) => string;
  /** Whether the view sits in the middle of the module area rather than filling it from the top. */
  readonly centred: boolean;
  readonly view: (screen: ModuleScreen) => ReactNode;
  /** The buttons at the right of the panel header. */
  readonly headerActions: (screen: ModuleScreen) => ReactNode;
  /** A working module's controller and action button; the audit view has neither. */
  readonly working: {
    readonly module: (w: WorkspaceController) => WorkingModule<unknown>;
    readonly action: ActionLooks;
  } | null;
}

function resetButton(module: WorkingModule<unknown>, caption: string) {
  return <HeaderButton look="purple" caption={caption} onClick={module.reset} />;
}

/** Every module of the workspace, by tab identifier. */
export const moduleRegistry: Readonly<Record<TabId, ModuleEntry>> = {
  "text-encrypt": {
    glyph: Lock,
    title: (t) => t.encryptText,
    subtitle: (t) => t.textEncryptSub,
    centred: false,
    view: ({ w, t }) => (
      <TextEncryptView
        t={t}
        module={w.modules["text-encrypt"]}
        copyToClipboard={w.copyToClipboard}
        downloadTextAsFile={w.downloadTextAsFile}
      />
    ),
    headerActions: ({ w, t }) => resetButton(w.modules["text-encrypt"], t.clearAll),
    working: {
      module: (w) => w.modules["text-encrypt"],
      action: {
        glyph: Lock,
        caption: (t) => t.encryptContent,
        busyCaption: (t) => t.encryptingContent,
      },
    },
  },
  "text-decrypt": {
    glyph: LockOpen,
    title: (t) => t.decryptText,
    subtitle: (t) => t.textDecryptSub,
    centred: false,
    view: ({ w, t }) => (
      <TextDecryptView
        t={t}
        module={w.modules["text-decrypt"]}
        copyToClipboard={w.copyToClipboard}
      />
    ),
    headerActions: ({ w, t }) => {
      const module = w.modules["text-decrypt"];
      return (
        <>
          <HeaderButton
            look="cyan"
            glyph={Download}
            caption={t.importTxt}
            onClick={() => module.fields.ciphertextChooserRef.current?.click()}
          />
          {resetButton(module, t.clear)}
        </>
      );
    },
    working: {
      module: (w) => w.modules["text-decrypt"],
      action: {
        glyph: LockOpen,
        caption: (t) => t.decryptContent,
        busyCaption: (t) => t.verifyingContent,
      },
    },
  },
  "file-encrypt": {
    glyph: File,
    title: (t) => t.encryptFile,
    subtitle: (t) => t.fileEncryptSub,
    centred: true,
    view: ({ w, t }) => (
      <FileEncryptView
        t={t}
        module={w.modules["file-encrypt"]}
        triggerBlobDownload={w.triggerBlobDownload}
        dragOver={w.shellDragOver}
      />
    ),
    headerActions: ({ w, t }) => resetButton(w.modules["file-encrypt"], t.reset),
    working: {
      module: (w) => w.modules["file-encrypt"],
      action: {
        glyph: Shield,
        caption: (t) => t.btnEncrypt,
        busyCaption: (t) => t.encrypting.toUpperCase(),
      },
    },
  },
  "file-decrypt": {
    glyph: FileKey,
    title: (t) => t.decryptFile,
    subtitle: (t) => t.fileDecryptSub,
    centred: true,
    view: ({ w, t }) => (
      <FileDecryptView
        t={t}
        module={w.modules["file-decrypt"]}
        triggerBlobDownload={w.triggerBlobDownload}
        dragOver={w.shellDragOver}
      />
    ),
    headerActions: ({ w, t }) => resetButton(w.modules["file-decrypt"], t.reset),
    working: {
      module: (w) => w.modules["file-decrypt"],
      action: {
        glyph: FileKey,
        caption: (t) => t.btnDecrypt,
        busyCaption: (t) => t.decrypting.toUpperCase(),
      },
    },
  },
  technical: {
    glyph: Cpu,
    title: (t) => t.cryptoAudit,
    subtitle: (t) => t.techSub,
    centred: true,
    view: ({ t }) => <AuditView t={t} />,
    headerActions: () => null,
    working: null,
  },
};
