import { TriangleAlert } from "lucide-react";
import type { Catalogue } from "../catalogue";

/**
 * Tells, above the main panel, that the page was started anew after the system ended it. Its
 * right side stays clear of the language switch, which floats over the top corner.
 */
export function RestartNotice(props: { t: Catalogue; dismiss: () => void }) {
  const { t } = props;
  return (
    <section
      role="alert"
      aria-label={t.restartNoticeTitle}
      className="flex flex-col gap-3 rounded-2xl border border-rose-500/30 bg-rose-950/40 py-4 pr-24 pl-5 backdrop-blur-md sm:flex-row sm:items-center"
    >
      <TriangleAlert size={20} className="shrink-0 text-rose-400" aria-hidden />
      <div className="flex-1">
        <h2 className="font-display text-xs font-bold tracking-wider text-rose-400 uppercase">
          {t.restartNoticeTitle}
        </h2>
        <p className="mt-1 text-xs leading-snug font-semibold text-slate-200">{t.restartNotice}</p>
      </div>
      <button
        type="button"
        onClick={props.dismiss}
        className="shrink-0 cursor-pointer self-end rounded-lg border border-rose-500/30 bg-rose-500/10 px-3 py-1.5 font-display text-xs font-semibold text-rose-300 transition-all duration-200 hover:bg-rose-500/25 sm:self-auto"
      >
        {t.dismiss.toUpperCase()}
      </button>
    </section>
  );
}
