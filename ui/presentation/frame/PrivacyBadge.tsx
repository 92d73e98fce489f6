import { Shield } from "lucide-react";
import type { Catalogue } from "../catalogue";

export function PrivacyBadge(props: { t: Catalogue }) {
  const { t } = props;
  return (
    <div className="rounded-xl border border-dashed border-white/5 bg-slate-950/60 p-3 text-center text-[10px] leading-relaxed shadow-inner">
      <Shield size={16} className="mx-auto mb-1.5 text-cyan-400" aria-hidden />
      <p className="font-display font-bold tracking-wider text-slate-200">{t.privacyBadgeTitle}</p>
      <p className="mt-0.5 text-slate-500">{t.privacyBadgeText}</p>
    </div>
  );
}
