import { useEffect, useRef, useState } from "react";
import type { AddLog, FileSource, TabId } from "../../model/types";
import { fixedTexts } from "../../presentation/catalogue";
import { errorText } from "./moduleOperation";
import {
  listenToShell,
  offerDestination,
  offeredFile,
  servedByShell,
  type FileTabId,
  type ShellOffer,
} from "./shellOffers";

type TakeOfferedFile = (tab: FileTabId, file: File, source: FileSource) => void;

/**
 * In the window, takes the files the shell offers into their file module and follows a drag of
 * files over the window, so the drop zone can look as it does under the pointer. Nothing happens
 * in a plain browser.
 */
export function useShellOffers(activeTab: TabId, take: TakeOfferedFile, addLog: AddLog) {
  const [shellDragOver, setShellDragOver] = useState(false);

  async function receive(offer: ShellOffer) {
    if (offer.event !== "file") {
      setShellDragOver(offer.event === "drop-enter");
      return;
    }
    setShellDragOver(false);
    const { tab, source } = offerDestination(offer, activeTab);
    let file: File;
    try {
      file = await offeredFile(offer);
    } catch (error) {
      addLog("error", fixedTexts.logFileNotTaken(offer.name, errorText(error)));
      return;
    }
    take(tab, file, source);
  }

  // The listener lives as long as the page; each offer meets the workspace as it is then.
  const latest = useRef(receive);
  useEffect(() => {
    latest.current = receive;
  });
  useEffect(() => {
    if (!servedByShell()) return;
    const stop = new AbortController();
    void listenToShell((offer) => void latest.current(offer), stop.signal);
    return () => stop.abort();
  }, []);

  return shellDragOver;
}
