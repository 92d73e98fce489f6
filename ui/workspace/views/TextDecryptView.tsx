import { CircleCheck } from "lucide-react";
import type { RefObject } from "react";
import type { StringTable } from "../../presentation/catalogue";
import { CopyResultButton } from "./CopyResultButton";
import { FieldLabel } from "./FieldLabel";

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
        <FieldLabel htmlFor="ciphertext-to-decrypt" text={t.ciphertextLabel} />
        <textarea
          id="ciphertext-to-decrypt"
          value={props.encryptedInputText}
          onChange={(event) => props.setEncryptedInputText(event.target.value)}
          placeholder={t.ciphertextPlace}
          spellCheck={false}
          className="min-h-[220px] w-full flex-1 resize-none rounded-xl border border-white/10 bg-slate-950/60 p-4 font-mono text-xs text-slate-100 outline-none focus:border-cyan-500/50 focus:ring-1 focus:ring-cyan-500"
        />
      </div>
      {props.decryptedOutput !== "" && (
        <section
          aria-label={t.decryptSuccess}
          className="rounded-xl border border-l-4 border-cyan-500/30 border-l-cyan-500 bg-cyan-950/20 p-4 glow-cyan"
        >
          <div className="mb-3 flex flex-wrap items-center justify-between gap-2">
            <h3 className="flex items-center gap-2 font-display text-xs font-bold text-cyan-400">
              <CircleCheck size={16} aria-hidden />
              {t.decryptSuccess}
            </h3>
            <CopyResultButton
              isCopied={props.isCopiedDecrypted}
              caption={t.copyPlain}
              t={t}
              onClick={() => props.copyToClipboard(props.decryptedOutput, true)}
            />
          </div>
          <div
            data-testid="decrypted-output"
            className="max-h-48 overflow-y-auto rounded-lg bg-slate-950 p-3 font-sans text-sm break-words whitespace-pre-wrap text-slate-200 scrollbar-thin"
          >
            {props.decryptedOutput}
          </div>
        </section>
      )}
    </div>
  );
}
