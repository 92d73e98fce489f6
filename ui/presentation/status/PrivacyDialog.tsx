import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import type { Catalogue } from "../catalogue";

/**
 * Opens over the whole window; only its two close controls close it. The page behind it is
 * made inert by the workspace and Tab goes round the dialog, so focus stays inside until it
 * closes and then goes back to whatever opened it.
 */
export function PrivacyDialog(props: { isOpen: boolean; t: Catalogue; close: () => void }) {
  return props.isOpen ? <OpenPrivacyDialog {...props} /> : null;
}

function OpenPrivacyDialog(props: { t: Catalogue; close: () => void }) {
  const { t } = props;
  const card = useRef<HTMLDivElement>(null);
  const [opener] = useState(() => document.activeElement);

  useEffect(() => {
    card.current?.focus();
    return () => {
      if (opener instanceof HTMLElement && opener.isConnected) opener.focus();
    };
  }, [opener]);

  // Tab and Shift+Tab go round the dialog's two controls instead of leaving the page.
  const keepFocusInside = (event: KeyboardEvent) => {
    if (event.key !== "Tab") return;
    const controls = card.current!.querySelectorAll("button");
    const [first, last] = [controls[0]!, controls[controls.length - 1]!];
    const at = document.activeElement;
    if (event.shiftKey && (at === first || at === card.current)) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && at === last) {
      event.preventDefault();
      first.focus();
    }
  };

  return (
    // The card centres by its auto margins, so a card taller than the window scrolls whole.
    <div className="fixed inset-0 z-[10000] flex overflow-y-auto bg-black/80 p-4 backdrop-blur-md">
      <div
        ref={card}
        role="dialog"
        aria-modal="true"
        aria-label={t.privacyPolicy}
        tabIndex={-1}
        onKeyDown={keepFocusInside}
        className="relative m-auto w-full max-w-lg rounded-2xl border border-white/10 bg-slate-950/95 p-6 outline-none glow-cyan md:p-8"
      >
        <button
          type="button"
          onClick={props.close}
          aria-label={t.closeLabel}
          className="absolute top-4 right-4 cursor-pointer text-lg font-bold text-slate-400 hover:text-white"
        >
          ✕
        </button>
        <div className="flex flex-col gap-6">
          <h2 className="border-b border-white/5 pb-3 font-display text-base font-bold tracking-wider text-cyan-400">
            {t.privacyPolicy.toUpperCase()}
          </h2>
          <div className="flex flex-col gap-4 text-xs leading-relaxed text-slate-300">
            <p className="font-semibold text-white">{t.privacyLead}</p>
            <div>
              <h3 className="mb-1 font-bold text-cyan-400">{t.privacyHeading1}</h3>
              <p>{t.privacySection1}</p>
            </div>
            <div>
              <h3 className="mb-1 font-bold text-cyan-400">{t.privacyHeading2}</h3>
              <p>{t.privacySection2}</p>
            </div>
            <div className="border-t border-white/5 pt-3">
              <h3 className="mb-1 font-bold text-cyan-400">{t.privacyHeading3}</h3>
              <p className="text-[10px] leading-normal text-slate-400">{t.privacySection3}</p>
            </div>
            <p className="mt-2 border-t border-white/5 pt-3 text-[10px] text-slate-500">
              {t.privacyClosing}
            </p>
          </div>
          <div className="flex justify-end border-t border-white/5 pt-4">
            <button
              type="button"
              onClick={props.close}
              className="cursor-pointer rounded-lg border border-cyan-500/30 bg-cyan-500/10 px-4 py-2 font-display text-xs font-semibold text-cyan-300 transition-all duration-200 hover:bg-cyan-500/20"
            >
              {t.closeCaption}
            </button>
          </div>
        </div>
      </div>
    </div>
  );
}
