import { Cpu } from "lucide-react";
import { forTable, type StringTable } from "../catalogue";

/** The cryptographic audit module's main view. */
export function AuditView(props: { t: StringTable }) {
  const { t } = props;
  return (
    <div className="flex flex-col gap-6 text-slate-300">
      <div>
        <h2 className="flex items-center gap-2 font-display text-lg font-bold tracking-wider text-cyan-400 glow-text-cyan">
          <Cpu size={20} aria-hidden />
          {t.techTitle}
        </h2>
        <p className="mt-1 text-xs text-slate-500">
          {forTable(
            t,
            "Harbor Cipher implements the most rigorous symmetric cryptography standards directly on the local client layer.",
            "Harbor Cipher implementa los estándares de criptografía simétrica más rigurosos directamente en la capa cliente local.",
          )}
        </p>
      </div>
    </div>
  );
}
