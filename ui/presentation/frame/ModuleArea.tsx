import { AnimatePresence, motion } from "motion/react";
import type { ReactNode } from "react";

const switchTransition = { duration: 0.15, ease: [0.42, 0, 0.58, 1] as const };

/**
 * Shows one module view; on a switch the leaving view fades out upwards before the next one
 * fades in from below.
 */
export function ModuleArea(props: { viewKey: string; centred: boolean; children: ReactNode }) {
  return (
    <section
      data-testid="module-area"
      className="flex flex-1 flex-col overflow-y-auto border-r border-white/5 bg-slate-950/20 p-6"
    >
      {/* The first view is in the entry page's first frame already: only a switch fades. */}
      <AnimatePresence mode="wait" initial={false}>
        <motion.div
          key={props.viewKey}
          initial={{ opacity: 0, y: 5 }}
          animate={{ opacity: 1, y: 0 }}
          exit={{ opacity: 0, y: -5 }}
          transition={switchTransition}
          className={`flex flex-1 flex-col ${props.centred ? "justify-center" : ""}`}
        >
          {props.children}
        </motion.div>
      </AnimatePresence>
    </section>
  );
}
