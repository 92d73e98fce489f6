import { CircleCheck } from "lucide-react";
import { inLanguage, type LanguageCode } from "../catalogue";

export function StatusBar(props: { language: LanguageCode }) {
  const say = (english: string, spanish: string) => inLanguage(props.language, english, spanish);
  return (
    <footer className="flex items-center justify-between border-t border-white/5 bg-slate-950/40 px-6 py-4 text-xs font-semibold text-slate-400">
      <div className="flex gap-6">
        <span>
          {say("Encryption: ", "Cifrado: ")}
          <b className="text-cyan-400">Authenticated AES-256-GCM</b>
        </span>
        <span className="hidden sm:inline">
          {say("Key Protection: ", "Protección de Clave: ")}
          <b className="text-purple-400">PBKDF2 SHA-256 (100k iter)</b>
        </span>
      </div>
      <div className="flex items-center gap-1 text-cyan-400">
        <CircleCheck size={14} aria-hidden />
        {say("100% Decentralized Database", "Base de Datos 100% Descentralizada")}
      </div>
    </footer>
  );
}
