/** Whether the window is the one the user works in: shown, and holding the focus. */
export function windowIsActive(doc: Document = document): boolean {
  return !doc.hidden && doc.hasFocus();
}

/** How long the page goes without pointer or key input before the decorations hold still. */
export const idleAfterMs = 30_000;

// Input the user gives the page; each one wakes the decorations. A pointer move counts only when
// the pointer went somewhere: the web engine sends moves of its own, where the pointer rests,
// whenever what lies under it is laid out anew.
const inputEvents = ["pointerdown", "keydown", "wheel", "touchstart"] as const;

/**
 * Marks the page's root so the endless decorations can hold still when nobody looks: each of their
 * frames repaints the page, which costs processor time. `data-inactive` while the window is not
 * the one the user works in (another window in front, or the window hidden); `data-idle` once no
 * pointer or key input came for `idleAfterMs`, until the next input or the next change of what the
 * page shows (an operation's progress, a status, a log entry).
 */
export function followWindowActivity(win: Window = window): () => void {
  const doc = win.document;
  const root = doc.documentElement;
  let lastInput = win.performance.now();
  let timer: number | undefined;

  const updateActivity = () => root.toggleAttribute("data-inactive", !windowIsActive(doc));
  // One timer at a time, moved on when input came meanwhile, so frequent input costs nothing.
  const schedule = (delay: number) => {
    timer = win.setTimeout(() => {
      const quiet = win.performance.now() - lastInput;
      if (quiet >= idleAfterMs) {
        timer = undefined;
        root.toggleAttribute("data-idle", true);
      } else {
        schedule(idleAfterMs - quiet);
      }
    }, delay);
  };
  const wake = () => {
    lastInput = win.performance.now();
    if (timer !== undefined) return;
    root.toggleAttribute("data-idle", false);
    schedule(idleAfterMs);
  };

  for (const event of ["focus", "blur"] as const) win.addEventListener(event, updateActivity);
  doc.addEventListener("visibilitychange", updateActivity);
  for (const event of inputEvents) {
    win.addEventListener(event, wake, { capture: true, passive: true });
  }
  let pointerAt = "";
  const moved = (event: PointerEvent) => {
    const at = `${event.screenX},${event.screenY}`;
    if (at === pointerAt) return;
    pointerAt = at;
    wake();
  };
  win.addEventListener("pointermove", moved, { capture: true, passive: true });
  // What the page shows changes as its nodes and texts do; the decorations' own frames change
  // neither.
  const changes = new MutationObserver(wake);
  changes.observe(doc.body, { childList: true, characterData: true, subtree: true });
  updateActivity();
  wake();
  return () => {
    for (const event of ["focus", "blur"] as const) win.removeEventListener(event, updateActivity);
    doc.removeEventListener("visibilitychange", updateActivity);
    for (const event of inputEvents) win.removeEventListener(event, wake, { capture: true });
    win.removeEventListener("pointermove", moved, { capture: true });
    changes.disconnect();
    win.clearTimeout(timer);
  };
}
