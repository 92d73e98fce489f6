import { FileKey, Lock, LockOpen, Shield, type LucideIcon } from "lucide-react";
import { inLanguage, type LanguageCode, type StringTable } from "../../presentation/catalogue";
import type { WorkspaceController } from "../controller/useWorkspace";
import type { GeneratorMode, WorkingTabId } from "../controller/types";

/** What the credentials panel reads and drives for one working module. */
export interface ModuleCredentials {
  readonly password: string;
  readonly setPassword: (password: string) => void;
  readonly visible: boolean;
  readonly setVisible: (visible: boolean) => void;
  /** Present for the encryption modules, which show the meter and the generator. */
  readonly generatorMode: GeneratorMode | null;
  readonly busy: boolean;
  readonly enabled: boolean;
  readonly glyph: LucideIcon;
  readonly caption: string;
  readonly busyCaption: string;
  readonly press: () => void;
}

export function moduleCredentials(
  tab: WorkingTabId,
  w: WorkspaceController,
  t: StringTable,
  language: LanguageCode,
): ModuleCredentials {
  const say = (english: string, spanish: string) => inLanguage(language, english, spanish);
  switch (tab) {
    case "text-encrypt":
      return {
        password: w.textEncryptPassword,
        setPassword: w.setTextEncryptPassword,
        visible: w.showTextEncryptPassword,
        setVisible: w.setShowTextEncryptPassword,
        generatorMode: "encrypt-text",
        busy: w.isEncryptingText,
        enabled: w.plainTextToEncrypt.trim() !== "" && w.textEncryptPassword !== "",
        glyph: Lock,
        caption: say("ENCRYPT CONTENT", "CIFRAR CONTENIDO"),
        busyCaption: say("ENCRYPTING...", "CIFRANDO..."),
        press: w.runTextEncrypt,
      };
    case "text-decrypt":
      return {
        password: w.textDecryptPassword,
        setPassword: w.setTextDecryptPassword,
        visible: w.showTextDecryptPassword,
        setVisible: w.setShowTextDecryptPassword,
        generatorMode: null,
        busy: w.isDecryptingText,
        enabled: w.encryptedInputText.trim() !== "" && w.textDecryptPassword !== "",
        glyph: LockOpen,
        caption: say("DECRYPT CONTENT", "DESCIFRAR CONTENIDO"),
        busyCaption: say("VERIFYING...", "VERIFICANDO..."),
        press: w.runTextDecrypt,
      };
    case "file-encrypt":
      return {
        password: w.fileEncryptPassword,
        setPassword: w.setFileEncryptPassword,
        visible: w.showFileEncryptPassword,
        setVisible: w.setShowFileEncryptPassword,
        generatorMode: "encrypt-file",
        busy: w.isEncryptingFile,
        enabled: w.fileToEncrypt !== null && w.fileEncryptPassword !== "",
        glyph: Shield,
        caption: t.btnEncrypt,
        busyCaption: t.encrypting.toUpperCase(),
        press: w.runFileEncrypt,
      };
    case "file-decrypt":
      return {
        password: w.fileDecryptPassword,
        setPassword: w.setFileDecryptPassword,
        visible: w.showFileDecryptPassword,
        setVisible: w.setShowFileDecryptPassword,
        generatorMode: null,
        busy: w.isDecryptingFile,
        enabled: w.fileToDecrypt !== null && w.fileDecryptPassword !== "",
        glyph: FileKey,
        caption: t.btnDecrypt,
        busyCaption: t.decrypting.toUpperCase(),
        press: w.runFileDecrypt,
      };
  }
}
