import { CircleCheck, CircleX, Lock, Shield } from "lucide-react";
import type { OperationProgress, ProgressStage, SecurityStatus } from "../../model/types";
import type { Catalogue, TextKey } from "../catalogue";
import { PanelTitle } from "./PanelTitle";

const looks: Record<
  SecurityStatus,
  {
    label: TextKey;
    halo: string;
    disc: string;
    badge: string;
    glyph: React.ReactNode;
  }
> = {
  idle: {
    label: "statusIdle",
    halo: "[--halo:var(--color-cyan-500)]",
    disc: "border-white/10 bg-slate-900 text-slate-400",
    badge: "border-white/5 bg-slate-900 text-slate-400",
    glyph: <Lock size={20} data-decoration="bounce" aria-hidden />,
  },
  secure: {
    label: "statusSecure",
    halo: "[--halo:var(--color-cyan-500)]",
    disc: "border-cyan-400 bg-cyan-950/40 text-cyan-400",
    badge: "border-cyan-500/20 bg-cyan-950/40 text-cyan-400 glow-text-cyan",
    glyph: <CircleCheck size={24} aria-hidden />,
  },
  error: {
    label: "statusError",
    halo: "[--halo:var(--color-rose-500)]",
    disc: "border-rose-400 bg-rose-950/40 text-rose-400",
    badge: "border-rose-500/20 bg-rose-950/40 text-rose-400",
    glyph: <CircleX size={24} aria-hidden />,
  },
};

const stageTexts: Record<ProgressStage, TextKey> = {
  read: "progressRead",
  seal: "progressSeal",
  open: "progressOpen",
  save: "progressSave",
};

/** How far a large file's operation has come: a bar, its stage and its percentage. */
function ProgressBar(props: { progress: OperationProgress; t: Catalogue }) {
  const { percent, stage } = props.progress;
  const label = props.t[stageTexts[stage]];
  return (
    <div
      data-testid="operation-progress"
      role="progressbar"
      aria-label={label}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={percent}
      className="mt-3 w-full px-2"
    >
      <div className="mb-1 flex justify-between font-mono text-[10px] text-slate-400">
        <span>{label}</span>
        <span className="font-bold text-cyan-400">{percent}%</span>
      </div>
      <div className="h-1.5 overflow-hidden rounded-full bg-slate-800">
        <div
          className="h-full origin-left rounded-full bg-cyan-400 transition-transform duration-100"
          style={{ transform: `scaleX(${percent / 100})` }}
        />
      </div>
    </div>
  );
}

export function StatusMonitorPanel(props: {
  securityStatus: SecurityStatus;
  statusMessage: string;
  operationProgress: OperationProgress | null;
  t: Catalogue;
}) {
  const { t } = props;
  const look = looks[props.securityStatus];
  return (
    <section
      aria-label={t.statusMonitor}
      className="cyber-panel flex h-full flex-col justify-between rounded-2xl p-5"
    >
      <div>
        <PanelTitle glyph={Shield} text={t.statusMonitor.toUpperCase()} className="mb-4" />
        <div className="flex flex-col items-center py-2 text-center">
          <div className="relative">
            <div
              data-decoration="pulse"
              className={`halo-glow absolute -inset-7.5 rounded-full opacity-35 ${look.halo}`}
            />
            <div
              className={`relative flex h-12 w-12 items-center justify-center rounded-full border-2 transition-all duration-500 ${look.disc}`}
            >
              {look.glyph}
            </div>
          </div>
          {/* Screen readers read the status out whenever it changes. */}
          <div aria-live="polite" aria-atomic="true" className="flex flex-col items-center">
            <span
              data-testid="status-label"
              className={`mt-3 rounded-full border px-2.5 py-0.5 font-display text-[9px] font-bold tracking-wider uppercase ${look.badge}`}
            >
              {t[look.label]}
            </span>
            <p
              data-testid="status-message"
              className="mt-2.5 px-2 text-xs leading-snug font-semibold text-slate-200"
            >
              {props.statusMessage}
            </p>
          </div>
          {props.operationProgress && <ProgressBar progress={props.operationProgress} t={t} />}
        </div>
      </div>
      <dl className="mt-4 flex flex-col gap-1.5 border-t border-white/5 pt-3 font-mono text-[10px] text-slate-500">
        <div className="flex justify-between">
          <dt>{t.hardwareAcceleration}</dt>
          <dd className="font-bold text-cyan-400">{t.hardwareAccelerationValue}</dd>
        </div>
        <div className="flex justify-between">
          <dt>{t.memorySandbox}</dt>
          <dd className="font-bold text-cyan-400">{t.memorySandboxValue}</dd>
        </div>
      </dl>
    </section>
  );
}
