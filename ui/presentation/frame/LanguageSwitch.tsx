import { catalogues, languageCodes, type LanguageCode } from "../catalogue";

/** One button per interface language, each captioned by its own table. */
export function LanguageSwitch(props: {
  language: LanguageCode;
  setLanguage: (language: LanguageCode) => void;
}) {
  return (
    <div
      role="group"
      aria-label={catalogues[props.language].languageSwitchLabel}
      className="absolute top-6 right-6 z-50 flex gap-1 rounded-lg border border-white/10 bg-slate-900/60 p-1 backdrop-blur-sm"
    >
      {languageCodes.map((code) => {
        const current = code === props.language;
        return (
          <button
            key={code}
            type="button"
            aria-pressed={current}
            onClick={() => props.setLanguage(code)}
            className={`cursor-pointer rounded-sm px-2.5 py-1 font-display text-[10px] font-bold transition-all duration-150 ${
              current
                ? "border border-cyan-400/30 bg-cyan-500/20 text-cyan-300"
                : "text-slate-400 hover:text-slate-200"
            }`}
          >
            {catalogues[code].languageCaption}
          </button>
        );
      })}
    </div>
  );
}
