// What the window's shell asks of the page for the desktop's own dialogs, in the page's current
// language: the question before a close would lose a file result never saved, with the saves
// that answer it, and the notice when a long file operation ends while the user is elsewhere.
import { useEffect, useRef } from "react";
import type { Catalogue, TextKey } from "../../presentation/catalogue";
import { windowIsActive } from "../../presentation/frame/windowActivity";
import { answerShellCalls } from "./protocol";
import { ShellResult, tellDesktop, type LongJobEnd } from "./shellFiles";

/** A result a module shows (any kind, or none), with the name its save button uses. */
export interface ShownResult {
  readonly file: unknown;
  readonly name: string;
}

type Save = (file: ShellResult, name: string) => Promise<void>;

/** Answers the shell's questions before a close from the modules' latest results. */
export function useCloseQuestion(t: Catalogue, shown: readonly ShownResult[], save: Save) {
  const latest = useRef({ t, shown, save });
  useEffect(() => {
    latest.current = { t, shown, save };
  });
  useEffect(() => {
    const unsaved = () =>
      latest.current.shown.filter(
        (result): result is ShownResult & { file: ShellResult } =>
          result.file instanceof ShellResult && !result.file.savedOnce,
      );
    return answerShellCalls({
      closeQuestion: () => {
        const count = unsaved().length;
        if (count === 0) return null;
        const { t } = latest.current;
        return {
          title: count === 1 ? t.closeUnsavedTitle : t.closeUnsavedManyTitle,
          detail: count === 1 ? t.closeUnsavedDetail : t.closeUnsavedManyDetail(count),
          save: t.closeUnsavedSave,
          discard: t.closeUnsavedDiscard,
          cancel: t.cancelOperation,
        };
      },
      saveUnsaved: async () => {
        for (const { file, name } of unsaved()) await latest.current.save(file, name);
      },
    });
  }, []);
}

const noticeTitles: Readonly<
  Record<LongJobEnd["kind"], readonly [done: TextKey, failed: TextKey]>
> = {
  seal: ["noticeFileEncrypted", "noticeFileEncryptFailed"],
  open: ["noticeFileDecrypted", "noticeFileDecryptFailed"],
};

/**
 * Tells the desktop that a long file operation ended, when the user is in another window or the
 * window is hidden; the notice names no file.
 */
export function noticeLongJobEnd(t: Catalogue, end: LongJobEnd, doc: Document = document) {
  if (windowIsActive(doc)) return;
  const title = noticeTitles[end.kind][end.failed ? 1 : 0];
  tellDesktop(t[title], end.failed ? t.noticeReturnForDetails : t.noticeReturnToSave);
}
