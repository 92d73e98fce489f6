import { useEffect, useRef, useState } from "react";
import type { FileSource, ModuleFile, TabId } from "../../model/types";
import type { FileTabId, ShellOffer } from "./protocol";
import { listenToShell, offerDestination, servedByShell } from "./shellOffers";

type TakeOfferedFiles = (tab: FileTabId, files: readonly ModuleFile[], source: FileSource) => void;

/**
 * In the window, takes the files and folders the shell offers into their file module and follows a drag of
 * files over the window, so the drop zone can look as it does under the pointer. Nothing happens
 * in a plain browser.
 */
export function useShellOffers(activeTab: TabId, take: TakeOfferedFiles) {
  const [shellDragOver, setShellDragOver] = useState(false);

  function receive(offer: ShellOffer) {
    if (offer.event !== "files") {
      setShellDragOver(offer.event === "drop-enter");
      return;
    }
    setShellDragOver(false);
    const { tab, source } = offerDestination(offer, activeTab);
    // The shell keeps the items: the module works on each by its handle.
    take(tab, offer.files, source);
  }

  // The listener lives as long as the page; each offer meets the workspace as it is then.
  const latest = useRef(receive);
  useEffect(() => {
    latest.current = receive;
  });
  useEffect(() => {
    if (!servedByShell()) return;
    const stop = new AbortController();
    void listenToShell((offer) => latest.current(offer), stop.signal);
    return () => stop.abort();
  }, []);

  return shellDragOver;
}
