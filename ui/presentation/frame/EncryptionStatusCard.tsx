import type { Catalogue } from "../catalogue";

export function EncryptionStatusCard(props: { t: Catalogue }) {
  const { t } = props;
  return (
    <div className="mt-6 hidden rounded-xl border border-white/5 bg-slate-950/60 p-4 shadow-inner lg:block">
      <h3 className="mb-2 font-display text-[10px] font-bold tracking-wider text-cyan-400 uppercase">
        {t.encryptionStatus}
      </h3>
      <div className="mb-1.5 flex items-center justify-between text-xs font-medium text-slate-400">
        <span>{t.algorithm}:</span>
        <span className="rounded-sm border border-cyan-500/20 bg-cyan-950/40 px-1.5 py-0.5 font-mono text-[10px] font-bold text-cyan-400">
          AES-256-GCM
        </span>
      </div>
      <div className="flex items-center justify-between text-xs font-medium text-slate-400">
        <span>{t.location}:</span>
        <span className="rounded-sm border border-purple-500/20 bg-purple-950/40 px-1.5 py-0.5 font-mono text-[10px] font-bold text-purple-400">
          {t.localW3c}
        </span>
      </div>
    </div>
  );
}
