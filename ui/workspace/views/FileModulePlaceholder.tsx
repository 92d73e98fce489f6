import { CloudUpload, FileKey } from "lucide-react";
import type { StringTable } from "../../presentation/catalogue";

/** The file modules' area: the label above an empty zone, until their drop zones arrive. */
export function FileModulePlaceholder(props: { t: StringTable; decrypt: boolean }) {
  const { t } = props;
  const Glyph = props.decrypt ? FileKey : CloudUpload;
  return (
    <div className="flex flex-col">
      <p className="mb-2 font-display text-xs font-bold tracking-wider text-cyan-400">
        {(props.decrypt ? t.selectHcipherLabel : t.selectFileLabel).toUpperCase()}
      </p>
      <div className="flex min-h-[220px] flex-col items-center justify-center gap-3 rounded-2xl border-2 border-dashed border-white/10 bg-slate-950/40 p-8 text-center">
        <div className="rounded-full bg-slate-900 p-4">
          <Glyph size={28} className="text-slate-400" aria-hidden />
        </div>
      </div>
    </div>
  );
}
