import type { ReactNode } from "react";

export function PanelHeader(props: { title: string; subtitle: string; actions: ReactNode }) {
  return (
    <header className="flex flex-col justify-between gap-4 border-b border-white/5 bg-white/2 p-6 sm:flex-row sm:items-center">
      <div>
        <h1 className="font-display text-lg font-bold tracking-wider text-cyan-400 glow-text-cyan">
          {props.title}
        </h1>
        <p className="mt-1 text-xs text-slate-400">{props.subtitle}</p>
      </div>
      <div className="flex shrink-0 gap-2">{props.actions}</div>
    </header>
  );
}
