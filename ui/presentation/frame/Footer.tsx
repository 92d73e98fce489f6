import { fixedTexts, type Catalogue } from "../catalogue";
import { BrandLogo } from "../logo/BrandLogo";

export function Footer(props: { t: Catalogue; openPrivacy: () => void }) {
  const { t } = props;
  return (
    <footer className="relative z-10 mt-12 shrink-0 border-t border-white/5 bg-slate-950/40 px-4 py-6 text-center font-sans text-xs text-slate-500 shadow-inner">
      <div className="mx-auto flex max-w-7xl flex-col items-center gap-4 sm:flex-row sm:justify-between">
        <div className="flex items-center justify-center gap-2">
          <BrandLogo size={18} />
          <span>
            <b>Harbor Cipher AES-256</b> — Brightwater Systems
          </span>
        </div>
        <div className="flex items-center gap-4 font-mono text-[10px] text-slate-500">
          <span>{t.footerPrivacy}</span>
          <span className="text-slate-800">|</span>
          <button
            type="button"
            onClick={props.openPrivacy}
            className="cursor-pointer transition-colors duration-200 hover:text-cyan-400"
          >
            {t.privacyPolicy.toUpperCase()}
          </button>
          <span className="text-slate-800">|</span>
          <span>{fixedTexts.footerStandard}</span>
        </div>
      </div>
    </footer>
  );
}
