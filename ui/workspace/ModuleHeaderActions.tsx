import { Download } from "lucide-react";
import { inLanguage, type LanguageCode } from "../presentation/catalogue";
import { HeaderButton } from "../presentation/frame/HeaderButton";
import type { TabId } from "./controller/types";
import type { WorkspaceController } from "./controller/useWorkspace";

/** The buttons at the right of the panel header, by module. */
export function ModuleHeaderActions(props: {
  tab: TabId;
  w: WorkspaceController;
  language: LanguageCode;
}) {
  const { w } = props;
  const say = (english: string, spanish: string) => inLanguage(props.language, english, spanish);
  switch (props.tab) {
    case "text-encrypt":
      return (
        <HeaderButton
          look="purple"
          caption={say("CLEAR ALL", "LIMPIAR TODO")}
          onClick={w.resetTextEncrypt}
        />
      );
    case "text-decrypt":
      return (
        <>
          <HeaderButton
            look="cyan"
            glyph={Download}
            caption={say("IMPORT .TXT", "IMPORTAR .TXT")}
            onClick={() => w.ciphertextChooserRef.current?.click()}
          />
          <HeaderButton
            look="purple"
            caption={say("CLEAR", "LIMPIAR")}
            onClick={w.resetTextDecrypt}
          />
        </>
      );
    case "file-encrypt":
      return (
        <HeaderButton
          look="purple"
          caption={say("RESET", "REINICIAR")}
          onClick={w.resetFileEncrypt}
        />
      );
    case "file-decrypt":
      return (
        <HeaderButton
          look="purple"
          caption={say("RESET", "REINICIAR")}
          onClick={w.resetFileDecrypt}
        />
      );
    case "technical":
      return null;
  }
}
