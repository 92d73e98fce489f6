import type { Catalogue } from "../catalogue";
import { BrandLogo } from "../logo/BrandLogo";

/** The audit module's blocks in the side column: a blurb and the logo card. */
export function AuditSideBlocks(props: { t: Catalogue }) {
  const { t } = props;
  return (
    <div className="flex flex-col gap-4">
      <div>
        <h2 className="mb-2 block font-display text-[10px] font-bold tracking-widest text-cyan-400 glow-text-cyan">
          {t.auditBlurbLabel.toUpperCase()}
        </h2>
        <p className="font-sans text-xs leading-relaxed text-slate-400">{t.auditBlurb}</p>
      </div>
      <div
        data-testid="logo-card"
        className="flex flex-col items-center justify-center rounded-xl border border-white/5 bg-slate-950/60 p-4 text-center shadow-inner"
      >
        <div className="mb-1 flex h-16 w-16 items-center justify-center">
          <BrandLogo size={60} />
        </div>
        <span className="block font-display text-xs font-bold tracking-wider text-cyan-400 glow-text-cyan">
          {t.auditLogoCaption}
        </span>
        <span className="font-mono text-[10px] text-slate-500">{t.auditLogoSubcaption}</span>
      </div>
    </div>
  );
}
