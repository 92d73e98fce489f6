import type { RefObject } from "react";
import type { StringTable } from "../../presentation/catalogue";
import { CopyResultButton } from "./CopyResultButton";
import { ModuleTextArea } from "./ModuleTextArea";
import { TextResultPanel } from "./TextResultPanel";

export function TextDecryptView(props: {
  t: StringTable;
  encryptedInputText: string;
  setEncryptedInputText: (text: string) => void;
  decryptedOutput: string;
  isCopiedDecrypted: boolean;
  copyToClipboard: (text: string, isDecrypted: boolean) => void;
  ciphertextChooserRef: RefObject<HTMLInputElement | null>;
  importCiphertextFile: (chooser: HTMLInputElement) => void;
}) {
  const { t } = props;
  return (
    <div className="flex flex-1 flex-col gap-4">
      <input
        ref={props.ciphertextChooserRef}
        data-testid="ciphertext-chooser"
        type="file"
        accept=".txt"
        hidden
        onChange={(event) => props.importCiphertextFile(event.currentTarget)}
      />
      <div className="flex flex-1 flex-col">
        <ModuleTextArea
          id="ciphertext-to-decrypt"
          label={t.ciphertextLabel}
          placeholder={t.ciphertextPlace}
          value={props.encryptedInputText}
          setValue={props.setEncryptedInputText}
          textSize="text-xs"
        />
      </div>
      {props.decryptedOutput !== "" && (
        <TextResultPanel
          heading={t.decryptSuccess}
          leftEdge
          buttons={
            <CopyResultButton
              isCopied={props.isCopiedDecrypted}
              caption={t.copyPlain}
              t={t}
              onClick={() => props.copyToClipboard(props.decryptedOutput, true)}
            />
          }
        >
          <div
            // Focusable, so a long result can be scrolled from the keyboard.
            tabIndex={0}
            data-testid="decrypted-output"
            className="max-h-48 overflow-y-auto rounded-lg bg-slate-950 p-3 font-sans text-sm break-words whitespace-pre-wrap text-slate-200 scrollbar-thin"
          >
            {props.decryptedOutput}
          </div>
        </TextResultPanel>
      )}
    </div>
  );
}
