// The keys of the workspace: Ctrl+O opens what the shown module opens (a file module's file
// dialog, the text decryption's import), Ctrl+S saves the result it shows. Each control marks
// itself with data-shortcut, so a key does what a click on it would, and nothing where the module
// has no such control.
const keys: Readonly<Record<string, string>> = { o: "open", s: "save" };

/** Follows the keys on `win` for the module shown in the element `area` finds. */
export function followShortcuts(win: Window, area: () => Element | null): () => void {
  const press = (event: KeyboardEvent) => {
    if (!(event.ctrlKey || event.metaKey) || event.altKey || event.shiftKey) return;
    const shortcut = keys[event.key.toLowerCase()];
    const control = shortcut && area()?.querySelector<HTMLElement>(`[data-shortcut=${shortcut}]`);
    // Nothing behind an open dialog can be reached, by a key either.
    if (!control || control.closest("[inert]")) return;
    // The browser's own open and save would take the page, not the module's data.
    event.preventDefault();
    control.click();
  };
  win.addEventListener("keydown", press);
  return () => win.removeEventListener("keydown", press);
}
