import { useEffect, useRef, useState } from "react";
import type { FileSource, ModuleFile, TabId } from "../../model/types";
import type { FileTabId, ShellOffer } from "./protocol";
import { listenToShell, offerDestination, servedByShell } from "./shellOffers";

type TakeOfferedFile = (tab: FileTabId, file: ModuleFile, source: FileSource) => void;

/**
 * In the window, takes the files the shell offers into their file module and follows a drag of
 * files over the window, so the drop zone can look as it does under the pointer. Nothing happens
 * in a plain browser.
 */
export function useShellOffers(activeTab: TabId, take: TakeOfferedFile) {
  const [shellDragOver, setShellDragOver] = useState(false);

  function receive(offer: ShellOffer) {
    if (offer.event !== "file") {
      setShellDragOver(offer.event === "drop-enter");
      return;
    }
    setShellDragOver(false);
    const { tab, source } = offerDestination(offer, activeTab);
    // The shell keeps the file: the module works on it by handle.
    const { handle, name, size, type } = offer;
    take(tab, { handle, name, size, type }, source);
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
