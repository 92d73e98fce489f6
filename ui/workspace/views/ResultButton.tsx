import type { LucideIcon } from "lucide-react";

/** The small buttons at the right of a text result's heading. */
export function ResultButton(props: {
  glyph: LucideIcon;
  glyphClass?: string;
  caption: string;
  onClick: () => void;
  /** The key that presses it too (see shortcuts.ts). */
  shortcut?: "save";
}) {
  const Glyph = props.glyph;
  return (
    <button
      type="button"
      data-shortcut={props.shortcut}
      onClick={props.onClick}
      className="flex cursor-pointer items-center gap-1 rounded-md border border-cyan-500/30 bg-slate-950/60 px-2 py-1 font-display text-[10px] font-bold text-cyan-300 transition-all hover:bg-cyan-500/20"
    >
      <Glyph size={12} className={props.glyphClass} aria-hidden />
      {props.caption}
    </button>
  );
}
