import { CircleCheck } from "lucide-react";
import { PBKDF2_ITERATIONS } from "../../engine";
import { fixedTexts, type Catalogue } from "../catalogue";

export function StatusBar(props: { t: Catalogue }) {
  const { t } = props;
  return (
    <footer className="flex items-center justify-between border-t border-white/5 bg-slate-950/40 px-6 py-4 text-xs font-semibold text-slate-400">
      <div className="flex gap-6">
        <span>
          {t.statusBarEncryption}
          <b className="text-cyan-400">{fixedTexts.statusBarCipher}</b>
        </span>
        <span className="hidden sm:inline">
          {t.statusBarKeyProtection}
          <b className="text-purple-400">{fixedTexts.statusBarKeyDerivation(PBKDF2_ITERATIONS)}</b>
        </span>
      </div>
      <div className="flex items-center gap-1 text-cyan-400">
        <CircleCheck size={14} aria-hidden />
        {t.statusBarDatabase}
      </div>
    </footer>
  );
}
