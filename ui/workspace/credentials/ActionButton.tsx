import { RefreshCw, X, type LucideIcon } from "lucide-react";

/**
 * The module's main button: idle glyph and caption, or a spinning glyph while busy; under it,
 * while an operation that can be stopped runs, the button that stops it (beside it, the busy
 * caption would no longer fit the column).
 */
export function ActionButton(props: {
  glyph: LucideIcon;
  caption: string;
  busyCaption: string;
  busy: boolean;
  enabled: boolean;
  press: () => void;
  cancel: { readonly caption: string; readonly press: () => void } | null;
}) {
  const Glyph = props.busy ? RefreshCw : props.glyph;
  return (
    <div className="mt-7 flex flex-col gap-2">
      <button
        type="button"
        disabled={props.busy || !props.enabled}
        onClick={props.press}
        className="flex cursor-pointer items-center justify-center gap-2 rounded-xl bg-cyan-500 py-3 font-display font-bold tracking-widest text-slate-950 shadow-lg shadow-cyan-500/10 transition-all hover:bg-cyan-400 hover:shadow-cyan-400/35 active:scale-[0.98] disabled:cursor-not-allowed disabled:opacity-40 disabled:hover:bg-cyan-500"
      >
        <Glyph size={16} data-decoration={props.busy ? "spin" : undefined} aria-hidden />
        {props.busy ? props.busyCaption : props.caption}
      </button>
      {props.cancel && (
        <button
          type="button"
          onClick={props.cancel.press}
          // Read as a word, not spelt out as the capitals shown.
          aria-label={props.cancel.caption}
          className="flex cursor-pointer items-center justify-center gap-1.5 rounded-xl border border-rose-500/40 bg-slate-900 px-4 py-3 font-display text-xs font-bold tracking-widest text-rose-400 transition-all hover:bg-rose-500/10 active:scale-[0.98]"
        >
          <X size={14} aria-hidden />
          {props.cancel.caption.toUpperCase()}
        </button>
      )}
    </div>
  );
}
