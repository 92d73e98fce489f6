import { CircleCheck, Download } from "lucide-react";
import { forTable, type StringTable } from "../../presentation/catalogue";
import { CopyResultButton } from "./CopyResultButton";
import { FieldLabel } from "./FieldLabel";
import { ResultButton } from "./ResultButton";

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
        <FieldLabel htmlFor="plaintext-to-encrypt" text={t.plaintextLabel} />
        <textarea
          id="plaintext-to-encrypt"
          value={props.plainTextToEncrypt}
          onChange={(event) => props.setPlainTextToEncrypt(event.target.value)}
          placeholder={t.plaintextPlace}
          spellCheck={false}
          className="min-h-[220px] w-full flex-1 resize-none rounded-xl border border-white/10 bg-slate-950/60 p-4 font-mono text-sm text-slate-100 outline-none focus:border-cyan-500/50 focus:ring-1 focus:ring-cyan-500"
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
        <section
          aria-label={t.encryptSuccess}
          className="rounded-xl border border-cyan-500/30 bg-cyan-950/20 p-4 glow-cyan"
        >
          <div className="mb-3 flex flex-wrap items-center justify-between gap-2">
            <h3 className="flex items-center gap-2 font-display text-xs font-bold text-cyan-400">
              <CircleCheck size={16} aria-hidden />
              {t.encryptSuccess}
            </h3>
            <div className="flex gap-2">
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
            </div>
          </div>
          <pre
            data-testid="encrypted-output"
            className="max-h-36 overflow-auto rounded-lg bg-slate-950 p-3 font-mono text-[11px] text-cyan-300 scrollbar-thin"
          >
            {props.encryptedOutput}
          </pre>
        </section>
      )}
    </div>
  );
}
