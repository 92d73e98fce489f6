// Files the user gives the window itself, dropped on it from another program or opened with it
// from the desktop, reach the page from the window's shell: the shell keeps their paths, and the
// page hears of each file by an opaque handle, by which the shell then works on it.
import type { FileSource } from "../../model/types";
import { address, isFileTab, readAnswer, type FileTabId, type ShellOffer } from "./protocol";

/**
 * Whether the page is the window's: served from the shell's own origin, not by a web server. The
 * entry page's first frame is drawn at build time, where there is no page address at all.
 */
export function servedByShell(
  page: Pick<Location, "protocol"> | undefined = globalThis.location,
): boolean {
  return page?.protocol === "hcipher:";
}

/**
 * Listens to the shell until `signal` aborts or the shell offers nothing (a shell without this
 * service answers its address as a missing asset): each answer brings one offer, and a request is
 * held by the shell until there is one.
 */
export async function listenToShell(
  onOffer: (offer: ShellOffer) => void,
  signal: AbortSignal,
): Promise<void> {
  while (!signal.aborted) {
    let response: Response;
    try {
      response = await fetch(address("offers"), { signal, cache: "no-store" });
    } catch {
      return;
    }
    // A held request the shell let go for a newer one.
    if (response.status === 204) continue;
    if (!response.ok) return;
    const offer = readAnswer("offers", await response.json().catch(() => null));
    if (offer !== null) onOffer(offer);
  }
}

/**
 * Where offered items go and how they are logged: a drop goes to the file module on screen, as
 * a drop on its zone would, and to the module the shell proposes from anywhere else; items
 * opened from the desktop go to the proposed module, logged as chosen files.
 */
export function offerDestination(
  offer: Extract<ShellOffer, { event: "files" }>,
  activeTab: string,
): { tab: FileTabId; source: FileSource } {
  if (offer.via === "drop") {
    return { tab: isFileTab(activeTab) ? activeTab : offer.module, source: "drop" };
  }
  return { tab: offer.module, source: "chooser" };
}
