import { CircleCheck } from "lucide-react";
import { AnimatePresence, motion } from "motion/react";

const fade = { duration: 0.3, ease: [0.25, 0.1, 0.35, 1] as const };
const drop = { type: "spring" as const, stiffness: 500, damping: 25, mass: 1 };

/** The transient notification; a new message replaces the text in place. */
export function Notification(props: {
  toast: { message: string; showSaved?: () => void } | null;
  showInFiles: string;
}) {
  return (
    <AnimatePresence>
      {props.toast && (
        <motion.div
          key="notification"
          role="status"
          initial={{ opacity: 0, y: -50 }}
          animate={{ opacity: 1, y: 0 }}
          exit={{ opacity: 0, y: -20 }}
          transition={{ opacity: fade, y: drop }}
          className="fixed top-6 left-1/2 z-[9999] flex -translate-x-1/2 items-center gap-2 rounded-xl border border-cyan-500/30 bg-slate-950/90 px-4 py-3 font-display text-xs font-semibold tracking-wider text-cyan-300 backdrop-blur-md glow-cyan"
        >
          <CircleCheck size={16} className="text-cyan-400" aria-hidden />
          <span>{props.toast.message}</span>
          {props.toast.showSaved && (
            <button
              type="button"
              onClick={props.toast.showSaved}
              className="ml-2 cursor-pointer rounded-md border border-cyan-500/30 px-2 py-1 text-[10px] font-bold text-cyan-200 transition-all hover:bg-cyan-500/20"
            >
              {props.showInFiles}
            </button>
          )}
        </motion.div>
      )}
    </AnimatePresence>
  );
}
