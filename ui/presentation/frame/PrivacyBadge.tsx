import { Shield } from "lucide-react";
import { inLanguage, type LanguageCode } from "../catalogue";

export function PrivacyBadge(props: { language: LanguageCode }) {
  const say = (english: string, spanish: string) => inLanguage(props.language, english, spanish);
  return (
    <div className="rounded-xl border border-dashed border-white/5 bg-slate-950/60 p-3 text-center text-[10px] leading-relaxed shadow-inner">
      <Shield size={16} className="mx-auto mb-1.5 text-cyan-400" aria-hidden />
      <p className="font-display font-bold tracking-wider text-slate-200">
        {say("100% PRIVACY GUARANTEED", "100% PRIVACIDAD GARANTIZADA")}
      </p>
      <p className="mt-0.5 text-slate-500">
        {say(
          "No data or password is sent to any internet servers.",
          "Ningún dato o contraseña es enviado a servidores de internet.",
        )}
      </p>
    </div>
  );
}
