import { useId } from "react";
import { CircleCheck, Download, FolderOpen } from "lucide-react";

/** What the panel shows of one file: what was made of it, or its failure. */
export interface ResultPanelRow {
  readonly name: string;
  /** A line under the name: the restored type and size, or, among several results, the size. */
  readonly detail?: string;
  /** Why nothing was made of this file; a failed row has nothing to save. */
  readonly failure?: string;
  readonly save?: { readonly caption: string; readonly run: () => void };
}

/**
 * The panel under a file module's drop zone while the module holds a result: one file's result
 * with its own save button, or a list of several with one button more that saves them all.
 */
export function FileResultPanel(props: {
  heading: string;
  sentence: string;
  rows: readonly ResultPanelRow[];
  leftEdge: boolean;
  saveAllCaption: string;
  saveAll: () => void;
  againCaption: string;
  again: () => void;
  /** Once a result was saved in the window: opens the file manager where it went. */
  showSaved?: { readonly caption: string; readonly run: () => void };
}) {
  const rowId = useId();
  const [only] = props.rows;
  const single = props.rows.length === 1 ? only : undefined;
  // One result is saved by its own button; several, all at once.
  const primary = single?.save ?? { caption: props.saveAllCaption, run: props.saveAll };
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
      {single ? (
        <ResultLines row={single} />
      ) : (
        <ul className="mt-2 flex max-h-72 flex-col gap-2 overflow-y-auto">
          {props.rows.map((row, i) => (
            <li key={i} className="flex items-start gap-2">
              <div className="min-w-0 flex-1">
                <ResultLines row={row} nameId={`${rowId}-${i}`} />
              </div>
              {/* Every row's button has the same caption: its row's name tells them apart. */}
              {row.save && (
                <button
                  type="button"
                  aria-describedby={`${rowId}-${i}`}
                  onClick={row.save.run}
                  className="mt-2 flex shrink-0 cursor-pointer items-center gap-1 rounded-md border border-cyan-500/30 px-2 py-1.5 font-display text-[10px] font-bold text-cyan-300 transition-all hover:bg-cyan-500/20"
                >
                  <Download size={12} aria-hidden />
                  {row.save.caption}
                </button>
              )}
            </li>
          ))}
        </ul>
      )}
      <div className="mt-4 flex flex-col gap-3 sm:flex-row">
        <button
          type="button"
          data-shortcut="save"
          onClick={primary.run}
          className="flex flex-1 cursor-pointer items-center justify-center gap-2 rounded-lg bg-cyan-500 px-4 py-2.5 font-display text-xs font-bold tracking-wider text-slate-950 transition-all hover:bg-cyan-400"
        >
          <Download size={16} aria-hidden />
          {primary.caption}
        </button>
        <button
          type="button"
          onClick={props.again}
          className="flex-1 cursor-pointer rounded-lg border border-white/10 bg-slate-900 px-4 py-2.5 font-display text-xs font-bold tracking-wider text-slate-300 transition-all hover:bg-slate-800"
        >
          {props.againCaption}
        </button>
      </div>
      {/* Under the buttons, so that its coming moves none of them. */}
      {props.showSaved && (
        <button
          type="button"
          onClick={props.showSaved.run}
          className="mt-3 flex cursor-pointer items-center gap-1.5 rounded-md px-2 py-1 font-display text-[10px] font-bold tracking-wider text-cyan-300 transition-all hover:bg-cyan-500/10"
        >
          <FolderOpen size={14} aria-hidden />
          {props.showSaved.caption}
        </button>
      )}
    </section>
  );
}

/** A result's name, and the line under it: its detail, or its failure. */
function ResultLines(props: { row: ResultPanelRow; nameId?: string }) {
  const { row } = props;
  return (
    <>
      <p
        id={props.nameId}
        data-testid="result-name"
        className="mt-2 rounded-lg bg-slate-950 px-3 py-2 font-mono text-xs font-bold break-all text-cyan-300"
      >
        {row.name}
      </p>
      {row.failure !== undefined ? (
        <p data-testid="result-failure" className="mt-1 font-mono text-[10px] text-red-400">
          {row.failure}
        </p>
      ) : (
        row.detail !== undefined && (
          <p data-testid="result-detail" className="mt-2 font-mono text-[10px] text-slate-400">
            {row.detail}
          </p>
        )
      )}
    </>
  );
}
