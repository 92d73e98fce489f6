/** Whether the window is the one the user works in: shown, and holding the focus. */
export function windowIsActive(doc: Document = document): boolean {
  return !doc.hidden && doc.hasFocus();
}

/**
 * Marks the page's root while the window is not the one the user works in (another window in
 * front, or the window hidden), so the endless decorations can hold still: each of their frames
 * repaints the page, which costs processor time even when nobody looks.
 */
export function followWindowActivity(win: Window = window): () => void {
  const doc = win.document;
  const update = () => {
    doc.documentElement.toggleAttribute("data-inactive", !windowIsActive(doc));
  };
  const events = ["focus", "blur"] as const;
  for (const event of events) win.addEventListener(event, update);
  doc.addEventListener("visibilitychange", update);
  update();
  return () => {
    for (const event of events) win.removeEventListener(event, update);
    doc.removeEventListener("visibilitychange", update);
  };
}
