import type { LucideIcon } from "lucide-react";
import type { TabId } from "../../model/types";
import type { Catalogue } from "../catalogue";
import { EncryptionStatusCard } from "./EncryptionStatusCard";

/** One module in the navigation, with the label that is also its panel's title. */
export interface NavigationEntry {
  readonly tab: TabId;
  readonly label: (t: Catalogue) => string;
  readonly glyph: LucideIcon;
}

export function NavigationSidebar(props: {
  entries: readonly NavigationEntry[];
  activeTab: TabId;
  setActiveTab: (tab: TabId) => void;
  t: Catalogue;
}) {
  const { t } = props;
  return (
    <nav aria-label={t.secureModules} className="flex w-full flex-col gap-2 lg:w-64 lg:shrink-0">
      <h2 className="mb-1 px-3 font-display text-xs font-bold tracking-widest text-cyan-400/80 uppercase">
        {t.secureModules}
      </h2>
      <div className="flex gap-1.5 overflow-x-auto pb-2 scrollbar-none lg:flex-col lg:overflow-visible lg:pb-0">
        {props.entries.map(({ tab, label, glyph: Glyph }) => {
          const selected = tab === props.activeTab;
          return (
            <button
              key={tab}
              type="button"
              aria-current={selected ? "page" : undefined}
              onClick={() => props.setActiveTab(tab)}
              className={`flex cursor-pointer items-center gap-3 rounded-lg px-4 py-3 text-left font-display text-sm font-semibold tracking-wider whitespace-nowrap transition-all duration-200 focus-visible:-outline-offset-2 lg:whitespace-normal ${
                selected
                  ? "border-l-4 border-cyan-400 bg-cyan-500/10 font-bold text-cyan-300 glow-cyan"
                  : "text-slate-400 hover:bg-white/5 hover:text-slate-200"
              }`}
            >
              <Glyph
                size={16}
                className={selected ? "shrink-0 text-cyan-400" : "shrink-0"}
                aria-hidden
              />
              {label(t).toUpperCase()}
            </button>
          );
        })}
      </div>
      <EncryptionStatusCard t={t} />
    </nav>
  );
}
