// Files the user gives the window itself, dropped on it from another program or opened with it
// from the desktop, reach the page from the window's shell: the shell keeps their paths, and the
// page hears of each file by an opaque handle, by which the shell then works on it.
import type { FileSource, WorkingTabId } from "../../model/types";

export type FileTabId = Extract<WorkingTabId, "file-encrypt" | "file-decrypt">;

/** What the shell tells the page, one event an answer. */
export type ShellOffer =
  | { readonly event: "drop-enter" }
  | { readonly event: "drop-leave" }
  | {
      readonly event: "file";
      /** Dropped on the window, or opened with the program from the desktop. */
      readonly via: "drop" | "open";
      readonly handle: string;
      readonly name: string;
      readonly size: number;
      readonly type: string;
      /** Decryption for a file that starts as a container does, encryption for any other. */
      readonly module: FileTabId;
    };

const OFFERS_ADDRESS = "/native/offers";

/** Whether the page is the window's: served from the shell's own origin, not by a web server. */
export function servedByShell(address: Location = location): boolean {
  return address.protocol === "hcipher:";
}

function isFileTab(value: unknown): value is FileTabId {
  return value === "file-encrypt" || value === "file-decrypt";
}

/** The offer in a shell's answer, or null for anything that is not one. */
export function parseOffer(value: unknown): ShellOffer | null {
  if (typeof value !== "object" || value === null) return null;
  const offer = value as Record<string, unknown>;
  if (offer.event === "drop-enter" || offer.event === "drop-leave") return { event: offer.event };
  if (
    offer.event !== "file" ||
    (offer.via !== "drop" && offer.via !== "open") ||
    typeof offer.handle !== "string" ||
    !/^[0-9a-f]{32}$/.test(offer.handle) ||
    typeof offer.name !== "string" ||
    typeof offer.size !== "number" ||
    typeof offer.type !== "string" ||
    !isFileTab(offer.module)
  ) {
    return null;
  }
  return {
    event: "file",
    via: offer.via,
    handle: offer.handle,
    name: offer.name,
    size: offer.size,
    type: offer.type,
    module: offer.module,
  };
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
      response = await fetch(OFFERS_ADDRESS, { signal, cache: "no-store" });
    } catch {
      return;
    }
    // A held request the shell let go for a newer one.
    if (response.status === 204) continue;
    if (!response.ok) return;
    const offer = parseOffer(await response.json().catch(() => null));
    if (offer !== null) onOffer(offer);
  }
}

/**
 * Where an offered file goes and how it is logged: a drop goes to the file module on screen, as
 * a drop on its zone would, and to the module the shell proposes from anywhere else; a file
 * opened from the desktop goes to the proposed module, logged as a chosen file.
 */
export function offerDestination(
  offer: Extract<ShellOffer, { event: "file" }>,
  activeTab: string,
): { tab: FileTabId; source: FileSource } {
  if (offer.via === "drop") {
    return { tab: isFileTab(activeTab) ? activeTab : offer.module, source: "drop" };
  }
  return { tab: offer.module, source: "chooser" };
}
