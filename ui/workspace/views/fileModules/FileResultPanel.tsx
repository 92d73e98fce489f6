import { CircleCheck, Download } from "lucide-react";

/** The panel under a file module's drop zone while the module holds a result. */
export function FileResultPanel(props: {
  heading: string;
  sentence: string;
  name: string;
  /** A line under the name; the decryption module's shows the restored type and size. */
  detail?: string;
  leftEdge: boolean;
  saveCaption: string;
  save: () => void;
  againCaption: string;
  again: () => void;
}) {
  return (
    <section
      aria-label={props.heading}
      className={`mt-6 rounded-xl border border-cyan-500/30 bg-cyan-950/20 p-5 glow-cyan ${
        props.leftEdge ? "border-l-4 border-l-cyan-500" : ""
      }`}
    >
      <h3 className="mb-2 flex items-center gap-2 font-display text-sm font-bold text-cyan-400">
        <CircleCheck size={18} aria-hidden />
        {props.heading}
      </h3>
      <p className="text-xs text-slate-300">{props.sentence}</p>
      <p
        data-testid="result-name"
        className="mt-2 rounded-lg bg-slate-950 px-3 py-2 font-mono text-xs font-bold break-all text-cyan-300"
      >
        {props.name}
      </p>
      {props.detail !== undefined && (
        <p data-testid="result-detail" className="mt-2 font-mono text-[10px] text-slate-400">
          {props.detail}
        </p>
      )}
      <div className="mt-4 flex flex-col gap-3 sm:flex-row">
        <button
          type="button"
          data-shortcut="save"
          onClick={props.save}
          className="flex flex-1 cursor-pointer items-center justify-center gap-2 rounded-lg bg-cyan-500 px-4 py-2.5 font-display text-xs font-bold tracking-wider text-slate-950 transition-all hover:bg-cyan-400"
        >
          <Download size={16} aria-hidden />
          {props.saveCaption}
        </button>
        <button
          type="button"
          onClick={props.again}
          className="flex-1 cursor-pointer rounded-lg border border-white/10 bg-slate-900 px-4 py-2.5 font-display text-xs font-bold tracking-wider text-slate-300 transition-all hover:bg-slate-800"
        >
          {props.againCaption}
        </button>
      </div>
    </section>
  );
}
