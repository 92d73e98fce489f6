import { Cpu, Info } from "lucide-react";
import type { Catalogue } from "../catalogue";
import { specificationCards } from "./specificationCards";

/** The cryptographic audit module's main view: what protects the data, and one piece of advice. */
export function AuditView(props: { t: Catalogue }) {
  const { t } = props;
  return (
    <div className="flex flex-col gap-6 text-slate-300">
      <div>
        <h2 className="flex items-center gap-2 font-display text-lg font-bold tracking-wider text-cyan-400 glow-text-cyan">
          <Cpu size={20} aria-hidden />
          {t.techTitle}
        </h2>
        <p className="mt-1 text-xs text-slate-500">{t.auditIntro}</p>
      </div>

      <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
        {specificationCards.map((card) => {
          const Glyph = card.glyph;
          return (
            <section
              key={card.title}
              data-testid="audit-card"
              className="flex flex-col gap-2 rounded-xl border border-white/5 bg-slate-950/40 p-4"
            >
              <h3 className="flex items-center gap-1.5 font-display text-xs font-bold tracking-wider text-cyan-400 glow-text-cyan">
                <Glyph size={16} className="shrink-0" aria-hidden />
                {t[card.title].toUpperCase()}
              </h3>
              <p className="text-xs leading-relaxed text-slate-200">
                <b>{card.boldLead(t)}</b>
                {card.plainLead && ` ${card.plainLead(t)}`}
              </p>
              <p className="font-sans text-[11px] leading-relaxed text-slate-500">
                {card.detail(t)}
              </p>
            </section>
          );
        })}
      </div>

      <div className="flex items-start gap-3 rounded-xl border border-purple-500/20 bg-purple-950/20 p-4 glow-purple">
        <Info size={20} className="mt-0.5 shrink-0 text-purple-400" aria-hidden />
        <div>
          <h3 className="font-display text-xs font-bold text-purple-300">{t.auditAdviceHeading}</h3>
          <p className="mt-1 font-sans text-[11px] leading-relaxed text-purple-400">
            {t.auditAdvice}
          </p>
        </div>
      </div>
    </div>
  );
}
