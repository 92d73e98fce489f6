import type { Catalogue } from "../../presentation/catalogue";
import type { TextDecryptModule } from "../controller/useTextDecryptModule";
import { CopyResultButton } from "./CopyResultButton";
import { ModuleTextArea } from "./ModuleTextArea";
import { TextResultPanel } from "./TextResultPanel";

export function TextDecryptView(props: {
  t: Catalogue;
  module: TextDecryptModule;
  copyToClipboard: (text: string, isDecrypted: boolean) => void;
}) {
  const { t } = props;
  const m = props.module.fields;
  return (
    <div className="flex flex-1 flex-col gap-4">
      <input
        ref={m.ciphertextChooserRef}
        data-testid="ciphertext-chooser"
        data-shortcut="open"
        type="file"
        accept=".txt"
        hidden
        onChange={(event) => m.importCiphertextFile(event.currentTarget)}
      />
      <div className="flex flex-1 flex-col">
        <ModuleTextArea
          id="ciphertext-to-decrypt"
          label={t.ciphertextLabel}
          placeholder={t.ciphertextPlace}
          value={m.encryptedInputText}
          setValue={m.setEncryptedInputText}
          textSize="text-xs"
        />
      </div>
      {m.decryptedOutput !== "" && (
        <TextResultPanel
          heading={t.decryptSuccess}
          leftEdge
          buttons={
            <CopyResultButton
              isCopied={m.isCopiedDecrypted}
              caption={t.copyPlain}
              t={t}
              onClick={() => props.copyToClipboard(m.decryptedOutput, true)}
            />
          }
        >
          <div
            // Focusable, so a long result can be scrolled from the keyboard.
            tabIndex={0}
            data-testid="decrypted-output"
            className="max-h-48 overflow-y-auto rounded-lg bg-slate-950 p-3 font-sans text-sm break-words whitespace-pre-wrap text-slate-200 scrollbar-thin"
          >
            {m.decryptedOutput}
          </div>
        </TextResultPanel>
      )}
    </div>
  );
}
