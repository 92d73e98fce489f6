import type { LucideIcon } from "lucide-react";

/** The title look shared by the status monitor and the log console. */
export function PanelTitle(props: { glyph: LucideIcon; text: string; className?: string }) {
  const Glyph = props.glyph;
  return (
    <h2
      className={`flex items-center gap-1.5 font-display text-xs font-bold tracking-wider text-cyan-400 uppercase glow-text-cyan ${props.className ?? ""}`}
    >
      <Glyph size={16} aria-hidden />
      {props.text}
    </h2>
  );
}
