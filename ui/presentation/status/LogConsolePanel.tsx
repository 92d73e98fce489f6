import { History } from "lucide-react";
import { pageStartEntryId, type LogEntry, type LogType } from "../../model/types";
import type { Catalogue } from "../catalogue";
import { PanelTitle } from "./PanelTitle";

const entryLooks: Record<LogType, { chip: string; message: string }> = {
  success: {
    chip: "border-cyan-500/20 bg-cyan-950/40 text-cyan-400",
    message: "font-semibold text-cyan-300",
  },
  error: {
    chip: "border-rose-500/20 bg-rose-950/40 text-rose-400",
    message: "font-semibold text-rose-300",
  },
  info: {
    chip: "border-purple-500/20 bg-purple-950/40 text-purple-400",
    message: "text-slate-300",
  },
};

export function LogConsolePanel(props: {
  logs: readonly LogEntry[];
  clearLog: () => void;
  t: Catalogue;
}) {
  const { t } = props;
  return (
    <div className="flex flex-col lg:col-span-2">
      <section
        aria-label={t.consoleTitle}
        className="cyber-panel flex min-h-[220px] flex-col rounded-2xl p-5"
      >
        <div className="mb-3 flex items-center justify-between border-b border-white/5 pb-2">
          <PanelTitle glyph={History} text={t.consoleTitle.toUpperCase()} />
          <button
            type="button"
            onClick={props.clearLog}
            className="cursor-pointer font-mono text-[10px] font-semibold text-cyan-400 transition-all duration-150 hover:text-cyan-300 hover:underline"
          >
            {t.clear}
          </button>
        </div>
        <ol
          // Focusable, so the list can be scrolled from the keyboard.
          tabIndex={0}
          aria-label={t.consoleTitle}
          className="flex max-h-40 flex-1 flex-col gap-2.5 overflow-y-auto pr-1 scrollbar-thin"
        >
          {props.logs.map((entry) => {
            const look = entryLooks[entry.type];
            return (
              <li
                key={entry.id}
                className="border-b border-white/5 pb-2 text-[11px] leading-relaxed last:border-b-0"
              >
                <div className="mb-1 flex items-center justify-between font-mono text-[9px] text-slate-500">
                  {/* One text node, which page-start.js may set before the page's script runs. */}
                  <span data-page-start={entry.id === pageStartEntryId || undefined}>
                    {`[${entry.timestamp}]`}
                  </span>
                  <span
                    className={`rounded-sm border px-1.5 py-0.5 text-[8px] font-bold ${look.chip}`}
                  >
                    {entry.type.toUpperCase()}
                  </span>
                </div>
                <p className={`font-mono text-xs ${look.message}`}>{entry.message}</p>
              </li>
            );
          })}
        </ol>
      </section>
    </div>
  );
}
