import { savedFileName } from "../../engine";
import { followSave, type ShowProgress } from "./fileProgress";
import { errorMessage, errorText } from "./moduleOperation";
import { ProducedFile, type ModuleResult } from "./producedFile";
import { ShellResult } from "../shell/shellFiles";
import type { AddLog } from "../../model/types";
import { fixedTexts } from "../../presentation/catalogue";
import type { ShowToast } from "./useToast";

/** Phones and tablets, iPads that present themselves as a Mac included. */
export function isTouchDevice(nav: Navigator = navigator): boolean {
  return (
    /iPhone|iPad|iPod|Android/i.test(nav.userAgent) ||
    (nav.platform === "MacIntel" && nav.maxTouchPoints > 1)
  );
}

function isAbort(error: unknown): boolean {
  return (
    typeof error === "object" &&
    error !== null &&
    (error as { name?: unknown }).name === "AbortError"
  );
}

/** Offers the file to the system share sheet; false when the blob should be downloaded instead. */
async function shareFile(blob: Blob, name: string, addLog: AddLog, showToast: ShowToast) {
  const file = new File([blob], name, { type: blob.type || "application/octet-stream" });
  if (typeof navigator.share !== "function" || typeof navigator.canShare !== "function")
    return false;
  if (!navigator.canShare({ files: [file] })) return false;
  try {
    await navigator.share({ files: [file] });
  } catch (error) {
    // A dismissed sheet ends the save silently.
    if (isAbort(error)) return true;
    addLog("error", fixedTexts.logShareFailed(errorMessage(error)));
    return false;
  }
  addLog("info", fixedTexts.logShared(name));
  showToast(fixedTexts.toastShared(name), "success");
  return true;
}

function startDownload(blob: Blob, name: string) {
  const address = URL.createObjectURL(blob);
  const link = document.createElement("a");
  // The window's shell reads the name from the fragment as written here, before the web engine
  // cleans it by rules of its own; a browser ignores the fragment of a blob address.
  link.href = `${address}#${encodeURIComponent(name)}`;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  // The download has taken the content by now; the address would only hold memory.
  URL.revokeObjectURL(address);
}

/**
 * What can be saved: a blob, a produced file's bytes, which become one at their first save, or a
 * result the window's shell keeps, which it saves itself.
 */
export type SavableFile = Blob | ModuleResult;

/**
 * Hands a produced file to the user: by the share sheet on touch devices, else as a download; the
 * window's shell saves its own results into the download folder.
 */
export function createBlobSaver(addLog: AddLog, showToast: ShowToast, showProgress: ShowProgress) {
  async function blobOf(file: Blob | ProducedFile): Promise<Blob> {
    if (!(file instanceof ProducedFile)) return file;
    try {
      return await file.blob(followSave(file.size, showProgress));
    } finally {
      showProgress(null);
    }
  }

  return async function triggerBlobDownload(
    file: SavableFile,
    suggestedName: string,
  ): Promise<void> {
    // Made plain here, so that the log and the notification name the file the shell saves, and
    // a web view that refuses a name with controls never opens the content instead.
    const name = savedFileName(suggestedName);
    let blob: Blob | null = null;
    try {
      if (file instanceof ShellResult) await file.save(name);
      else blob = await blobOf(file);
    } catch (error) {
      addLog("error", fixedTexts.logDownloadFailed(errorText(error)));
      return;
    }
    if (blob) {
      if (isTouchDevice() && (await shareFile(blob, name, addLog, showToast))) return;
      startDownload(blob, name);
    }
    addLog("info", fixedTexts.logDownloadStarted(name));
    showToast(
      fixedTexts.toastDownloadStarted(name),
      "success",
      file instanceof ShellResult ? () => file.show() : undefined,
    );
  };
}
