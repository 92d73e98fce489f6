import { RefreshCw, type LucideIcon } from "lucide-react";

/** The module's main button: idle glyph and caption, or a spinning glyph while busy. */
export function ActionButton(props: {
  glyph: LucideIcon;
  caption: string;
  busyCaption: string;
  busy: boolean;
  enabled: boolean;
  press: () => void;
}) {
  const Glyph = props.busy ? RefreshCw : props.glyph;
  return (
    <button
      type="button"
      disabled={props.busy || !props.enabled}
      onClick={props.press}
      className="mt-7 flex w-full cursor-pointer items-center justify-center gap-2 rounded-xl bg-cyan-500 py-3 font-display font-bold tracking-widest text-slate-950 shadow-lg shadow-cyan-500/10 transition-all hover:bg-cyan-400 hover:shadow-cyan-400/35 active:scale-[0.98] disabled:cursor-not-allowed disabled:opacity-40 disabled:hover:bg-cyan-500"
    >
      <Glyph size={16} className={props.busy ? "animate-spin" : undefined} aria-hidden />
      {props.busy ? props.busyCaption : props.caption}
    </button>
  );
}
