import { CircleCheck } from "lucide-react";
import type { ReactNode } from "react";

/** The panel under a text module's field while it has a result. */
export function TextResultPanel(props: {
  heading: string;
  leftEdge: boolean;
  buttons: ReactNode;
  children: ReactNode;
}) {
  return (
    <section
      aria-label={props.heading}
      className={`rounded-xl border border-cyan-500/30 bg-cyan-950/20 p-4 glow-cyan ${
        props.leftEdge ? "border-l-4 border-l-cyan-500" : ""
      }`}
    >
      <div className="mb-3 flex flex-wrap items-center justify-between gap-2">
        <h3 className="flex items-center gap-2 font-display text-xs font-bold text-cyan-400">
          <CircleCheck size={16} aria-hidden />
          {props.heading}
        </h3>
        <div className="flex gap-2">{props.buttons}</div>
      </div>
      {props.children}
    </section>
  );
}
