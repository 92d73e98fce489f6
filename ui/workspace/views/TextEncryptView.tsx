import { Download } from "lucide-react";
import type { Catalogue } from "../../presentation/catalogue";
import type { TextEncryptModule } from "../controller/useTextEncryptModule";
import { CopyResultButton } from "./CopyResultButton";
import { ModuleTextArea } from "./ModuleTextArea";
import { ResultButton } from "./ResultButton";
import { TextResultPanel } from "./TextResultPanel";

export function TextEncryptView(props: {
  t: Catalogue;
  module: TextEncryptModule;
  copyToClipboard: (text: string, isDecrypted: boolean) => void;
  downloadTextAsFile: (text: string) => void;
}) {
  const { t } = props;
  const m = props.module.fields;
  return (
    <div className="flex flex-1 flex-col gap-4">
      <div className="flex flex-1 flex-col">
        <ModuleTextArea
          id="plaintext-to-encrypt"
          label={t.plaintextLabel}
          placeholder={t.plaintextPlace}
          value={m.plainTextToEncrypt}
          setValue={m.setPlainTextToEncrypt}
          textSize="text-sm"
        />
        <div className="mt-2 flex justify-between font-mono text-[10px] text-slate-500">
          {/* The length in UTF-16 code units, as the field itself counts. */}
          <span data-testid="character-count">{t.characterCount(m.plainTextToEncrypt.length)}</span>
          <span>{t.algorithm}: AES-GCM-256</span>
        </div>
      </div>
      {m.encryptedOutput !== "" && (
        <TextResultPanel
          heading={t.encryptSuccess}
          leftEdge={false}
          buttons={
            <>
              <CopyResultButton
                isCopied={m.isCopiedText}
                caption={t.copyCipher}
                t={t}
                onClick={() => props.copyToClipboard(m.encryptedOutput, false)}
              />
              <ResultButton
                glyph={Download}
                caption={t.downloadTxt}
                shortcut="save"
                onClick={() => props.downloadTextAsFile(m.encryptedOutput)}
              />
            </>
          }
        >
          <pre
            // Focusable, so a long result can be scrolled from the keyboard.
            tabIndex={0}
            data-testid="encrypted-output"
            className="max-h-36 overflow-auto rounded-lg bg-slate-950 p-3 font-mono text-[11px] text-cyan-300 scrollbar-thin"
          >
            {m.encryptedOutput}
          </pre>
        </TextResultPanel>
      )}
    </div>
  );
}
