import { Cpu, Info } from "lucide-react";
import { forTable, type StringTable } from "../catalogue";
import { specificationCards, type CardText } from "./specificationCards";

/** The cryptographic audit module's main view: what protects the data, and one piece of advice. */
export function AuditView(props: { t: StringTable }) {
  const { t } = props;
  const say = (english: string, spanish: string) => forTable(t, english, spanish);
  const text = (value: CardText) => (typeof value === "string" ? t[value] : say(...value));
  return (
    <div className="flex flex-col gap-6 text-slate-300">
      <div>
        <h2 className="flex items-center gap-2 font-display text-lg font-bold tracking-wider text-cyan-400 glow-text-cyan">
          <Cpu size={20} aria-hidden />
          {t.techTitle}
        </h2>
        <p className="mt-1 text-xs text-slate-500">
          {say(
            "Harbor Cipher implements the most rigorous symmetric cryptography standards directly on the local client layer.",
            "Harbor Cipher implementa los estándares de criptografía simétrica más rigurosos directamente en la capa cliente local.",
          )}
        </p>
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
                <b>{say(...card.boldLead)}</b>
                {card.plainLead && ` ${say(...card.plainLead)}`}
              </p>
              <p className="font-sans text-[11px] leading-relaxed text-slate-500">
                {text(card.detail)}
              </p>
            </section>
          );
        })}
      </div>

      <div className="flex items-start gap-3 rounded-xl border border-purple-500/20 bg-purple-950/20 p-4 glow-purple">
        <Info size={20} className="mt-0.5 shrink-0 text-purple-400" aria-hidden />
        <div>
          <h3 className="font-display text-xs font-bold text-purple-300">
            {say("Corporate Security Advice", "Consejo de Seguridad Corporativa")}
          </h3>
          <p className="mt-1 font-sans text-[11px] leading-relaxed text-purple-400">
            {say(
              "Always use passwords exceeding 12 characters that combine numbers, symbols, and mixed case. Harbor Cipher never stores your passwords: if you forget the password used for a file or text block, there is no mathematical mechanism in existence to recover your data.",
              "Usa siempre contraseñas que superen los 12 caracteres y combinen números, símbolos y mayúsculas/minúsculas. Harbor Cipher nunca almacena tus contraseñas: si olvidas la contraseña usada, no existe mecanismo matemático para recuperar tus datos.",
            )}
          </p>
        </div>
      </div>
    </div>
  );
}
