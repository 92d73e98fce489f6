import { useRef, useState } from "react";
import { EngineError, type ReadProgress } from "../../engine";
import { isFolder, type FileSource, type ModuleFile } from "../../model/types";
import { formatKilobytes } from "../../presentation/catalogue";
import {
  adoptChosenShellFile,
  chooseShellFolder,
  discardResult,
  needsUpload,
  pageEngineFile,
  runShellJob,
  timeJobs,
  type JobKind,
  type ShellJobResult,
} from "../shell/shellFiles";
import { servedByShell } from "../shell/shellOffers";
import { followShellWork, withFileProgress } from "./fileProgress";
import { fileMemoryShortage } from "./memoryBudget";
import {
  runModuleOperation,
  type LogLine,
  type OperationOutcome,
  type OperationServices,
} from "./moduleOperation";
import type { ResultSave } from "./producedFile";
import { operationControls, useModuleCredentials, type WorkingModule } from "./workingModule";

/** The status and log texts of a file operation that stay the same whatever the file. */
export interface FileOperationTexts {
  readonly noFile: string;
  readonly noPassword: string;
  readonly started: (name: string) => string;
  readonly cancelled: string;
  readonly reset: string;
  readonly taken: Readonly<Record<FileSource, (name: string, kilobytes: string) => string>>;
}

/** What sets one file operation apart; a file module does everything else as every other does. */
export interface FileOperation<Result> {
  /** The shell's job, and the stage the bar names while the page's engine works. */
  readonly kind: JobKind;
  readonly waitMs: number;
  readonly texts: FileOperationTexts;
  /** Whether a folder is taken to work on; a folder the operation cannot take fails its row. */
  readonly takesFolders: boolean;
  /** The page's engine at work on a file of the page's own, its read reported to `onRead`. */
  readonly inPage: (file: File, password: string, onRead?: ReadProgress) => Promise<Result>;
  /** What the module keeps of a job the window's shell ran. */
  readonly fromShell: (job: ShellJobResult) => Result;
  /** How the result of the file named `name` is saved, and so shown. */
  readonly saveOf: (result: Result, name: string) => ResultSave;
  /** How the result of the file named `name`, saved as `save`, is reported. */
  readonly succeed: (result: Result, name: string, save: ResultSave) => OperationOutcome;
  readonly fail: (error: unknown) => OperationOutcome;
}

/** How one file of a run ended: its result and how it is saved, or the failure shown for it. */
export type FileRow<Result> =
  | { readonly source: string; readonly result: Result; readonly save: ResultSave }
  | { readonly source: string; readonly failure: string };

/** What the engine answered for one file: its result, or how its failure is reported. */
type FileAnswer<Result> = { readonly result: Result } | { readonly failure: OperationOutcome };

/** A file module's answer for each file of a run, in the order the files were taken. */
type RunAnswers<Result> = ReadonlyArray<{ readonly source: string } & FileAnswer<Result>>;

/** The entries of one file's outcome, of `type` unless they carry their own. */
function logLines(outcome: OperationOutcome, type: LogLine["type"]): readonly LogLine[] {
  return typeof outcome.log === "string" ? [{ type, message: outcome.log }] : outcome.log;
}

/**
 * The state and operations every file module has: its files, taken from the chooser, a drop or
 * the shell; a result for each; a run on the window's shell or the page's own engine; a reset.
 * One file is worked on and reported as it always was; several each get their own row, log
 * entries and result, and one failing leaves the others be.
 */
export function useFileModuleOperation<Result>(
  services: OperationServices,
  operation: FileOperation<Result>,
) {
  const [files, setFiles] = useState<readonly ModuleFile[]>([]);
  const credentials = useModuleCredentials();
  const [rows, setRows] = useState<readonly FileRow<Result>[] | null>(null);
  const fileRef = useRef<HTMLInputElement>(null);
  const { texts } = operation;

  // The module no longer shows its results: the shell may drop what it keeps of them.
  function dropResults() {
    for (const row of rows ?? []) if ("save" in row) discardResult(row.save.file);
    setRows(null);
  }

  const refusal = (file: ModuleFile) =>
    !operation.takesFolders && isFolder(file) ? EngineError.of("badSignature") : null;

  /** The page's own engine, one file after another, each followed on the bar as it is read. */
  async function inPage(own: readonly File[], password: string) {
    const answers: Array<FileAnswer<Result>> = [];
    for (const file of own) {
      const shortage = await fileMemoryShortage(file.size);
      if (shortage) {
        answers.push({ failure: { statusMessage: shortage, log: shortage } });
        continue;
      }
      const work = (onRead?: ReadProgress) => operation.inPage(file, password, onRead);
      answers.push(
        await withFileProgress(file.size, operation.kind, services.setOperationProgress, work).then(
          (result) => ({ result }),
          (error: unknown) => ({ failure: operation.fail(error) }),
        ),
      );
    }
    return answers;
  }

  /**
   * The window's shell, every job started at once (the shell runs as many as the machine has
   * cores), followed on one bar for the bytes of the whole batch. A stop ends every job, and what
   * was done already goes: the user no longer asks for any of it.
   */
  async function inShell(taken: readonly ModuleFile[], password: string, signal: AbortSignal) {
    const ended = timeJobs(operation.kind, services.noticeLongJobEnd);
    const refusals = taken.map(refusal);
    const working = taken.filter((_, i) => refusals[i] === null);
    const items = working.map((file) => ({ size: file.size, uploading: needsUpload(file) }));
    const parts = followShellWork(items, operation.kind, services.setOperationProgress);
    // Each job fills its own part of the bar, in the order the files were taken.
    let next = 0;
    const partOf = refusals.map((refused) => (refused ? null : parts[next++]!));
    const answers = await Promise.all(
      taken.map(async (file, i): Promise<FileAnswer<Result>> => {
        const refused = refusals[i];
        if (refused) return { failure: operation.fail(refused) };
        return runShellJob(operation.kind, file, password, partOf[i]!, signal).then(
          (done) => ({ result: operation.fromShell(done) }),
          (error: unknown) => ({ failure: operation.fail(error) }),
        );
      }),
    );
    if (signal.aborted) {
      answers.forEach((answer, i) => {
        if ("result" in answer) discardResult(operation.saveOf(answer.result, taken[i]!.name).file);
      });
      signal.throwIfAborted();
    }
    ended(answers.some((answer) => "failure" in answer));
    return answers;
  }

  /** Stores the rows of a run and reports it: one file as ever, several row by row. */
  function report(answers: RunAnswers<Result>): OperationOutcome {
    const reported = answers.map(({ source, ...answer }) => {
      if ("failure" in answer) return { source, outcome: answer.failure, failed: true };
      try {
        const save = operation.saveOf(answer.result, source);
        const outcome = operation.succeed(answer.result, source, save);
        return { source, outcome, failed: false, row: { source, result: answer.result, save } };
      } catch (error) {
        return { source, outcome: operation.fail(error), failed: true };
      }
    });
    const succeeded = reported.some(({ failed }) => !failed);
    setRows(
      succeeded
        ? reported.map(
            ({ source, outcome, row }) => row ?? { source, failure: outcome.statusMessage },
          )
        : null,
    );
    const firstFailed = reported.find(({ failed }) => failed);
    return {
      status: firstFailed ? "error" : "secure",
      statusMessage: (firstFailed ?? reported[0]!).outcome.statusMessage,
      log: reported.flatMap(({ outcome, failed }) =>
        logLines(outcome, failed ? "error" : "success"),
      ),
    };
  }

  function run(): Promise<void> {
    const taken = files;
    const password = credentials.password;
    const own = taken.map(pageEngineFile).filter((file) => file !== null);
    const onPage = taken.length > 0 && own.length === taken.length;
    const controls = operationControls(credentials, onPage ? null : texts.cancelled);
    return runModuleOperation(services, {
      refusals: [
        [taken.length === 0, texts.noFile],
        [password === "", texts.noPassword],
      ],
      ...controls,
      begin: () => {
        dropResults();
        for (const file of taken) services.addLog("info", texts.started(file.name));
      },
      waitMs: operation.waitMs,
      workDuringWait: true,
      work: async () => {
        const answers = onPage
          ? await inPage(own, password)
          : await inShell(taken, password, controls.cancellation!.signal);
        return answers.map((answer, i) => ({ source: taken[i]!.name, ...answer }));
      },
      succeed: report,
      fail: operation.fail,
    });
  }

  // New files replace the results but keep the password and the status.
  function takeFiles(given: readonly ModuleFile[], how: FileSource) {
    setFiles(given);
    dropResults();
    for (const file of given) {
      services.addLog("info", texts.taken[how](file.name, formatKilobytes(file.size)));
      adoptChosenShellFile(file, how, (chosen, shellFile) =>
        setFiles((current) => current.map((held) => (held === chosen ? shellFile : held))),
      );
    }
  }

  // Only the window's shell reads folders; the page's file input gives none.
  const chooseFolder =
    operation.takesFolders && servedByShell()
      ? () => {
          void chooseShellFolder().then((folder) => {
            if (folder) takeFiles([folder], "chooser");
          });
        }
      : null;

  function reset() {
    setFiles([]);
    dropResults();
    credentials.setPassword("");
    services.setSecurityStatus("idle");
    if (fileRef.current) fileRef.current.value = "";
    services.addLog("info", texts.reset);
  }

  const actions: Pick<WorkingModule<unknown>, "canRun" | "run" | "reset"> = {
    canRun: files.length > 0 && credentials.password !== "",
    run,
    reset,
  };
  return { credentials, actions, files, takeFiles, chooseFolder, rows, fileRef };
}
