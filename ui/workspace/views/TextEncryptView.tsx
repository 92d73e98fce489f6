import { Download } from "lucide-react";
import { forTable, type StringTable } from "../../presentation/catalogue";
import { CopyResultButton } from "./CopyResultButton";
import { ModuleTextArea } from "./ModuleTextArea";
import { ResultButton } from "./ResultButton";
import { TextResultPanel } from "./TextResultPanel";

export function TextEncryptView(props: {
  t: StringTable;
  plainTextToEncrypt: string;
  setPlainTextToEncrypt: (text: string) => void;
  encryptedOutput: string;
  isCopiedText: boolean;
  copyToClipboard: (text: string, isDecrypted: boolean) => void;
  downloadTextAsFile: (text: string) => void;
}) {
  const { t } = props;
  return (
    <div className="flex flex-1 flex-col gap-4">
      <div className="flex flex-1 flex-col">
        <ModuleTextArea
          id="plaintext-to-encrypt"
          label={t.plaintextLabel}
          placeholder={t.plaintextPlace}
          value={props.plainTextToEncrypt}
          setValue={props.setPlainTextToEncrypt}
          textSize="text-sm"
        />
        <div className="mt-2 flex justify-between font-mono text-[10px] text-slate-500">
          {/* The length in UTF-16 code units, as the field itself counts. */}
          <span data-testid="character-count">
            {forTable(t, "Characters", "Caracteres")}: {props.plainTextToEncrypt.length}
          </span>
          <span>{t.algorithm}: AES-GCM-256</span>
        </div>
      </div>
      {props.encryptedOutput !== "" && (
        <TextResultPanel
          heading={t.encryptSuccess}
          leftEdge={false}
          buttons={
            <>
              <CopyResultButton
                isCopied={props.isCopiedText}
                caption={t.copyCipher}
                t={t}
                onClick={() => props.copyToClipboard(props.encryptedOutput, false)}
              />
              <ResultButton
                glyph={Download}
                caption={t.downloadTxt}
                onClick={() => props.downloadTextAsFile(props.encryptedOutput)}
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
            {props.encryptedOutput}
          </pre>
        </TextResultPanel>
      )}
    </div>
  );
}
