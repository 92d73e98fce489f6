import { inLanguage, type LanguageCode } from "../catalogue";

/** The audit module's blocks in the side column. */
export function AuditSideBlocks(props: { language: LanguageCode }) {
  const say = (english: string, spanish: string) => inLanguage(props.language, english, spanish);
  return (
    <div className="flex flex-col gap-4">
      <div>
        <p className="mb-2 font-display text-[10px] font-bold tracking-widest text-cyan-400 uppercase glow-text-cyan">
          {say("W3C Specifications", "Especificaciones W3C")}
        </p>
        <p className="font-sans text-xs leading-relaxed text-slate-400">
          {say(
            "The PBKDF2 key derivation protocol guarantees invulnerability to classical brute-force computing for high-entropy passwords.",
            "El protocolo de derivación de claves PBKDF2 garantiza la invulnerabilidad ante la computación clásica por fuerza bruta para contraseñas de alta entropía.",
          )}
        </p>
      </div>
    </div>
  );
}
