import type { LucideIcon } from "lucide-react";

const looks = {
  purple:
    "border-purple-500/30 bg-purple-500/10 text-purple-300 hover:bg-purple-500/25 hover:glow-purple",
  cyan: "flex items-center gap-1 border-cyan-500/30 bg-cyan-500/10 text-cyan-300 hover:bg-cyan-500/25 hover:glow-cyan",
} as const;

export function HeaderButton(props: {
  look: keyof typeof looks;
  glyph?: LucideIcon;
  caption: string;
  onClick: () => void;
}) {
  const Glyph = props.glyph;
  return (
    <button
      type="button"
      onClick={props.onClick}
      className={`cursor-pointer rounded-lg border px-3 py-1.5 font-display text-xs font-semibold transition-all duration-200 ${looks[props.look]}`}
    >
      {Glyph && <Glyph size={14} aria-hidden />}
      {props.caption}
    </button>
  );
}
