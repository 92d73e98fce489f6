import { useRef, useState } from "react";
import type { ReadProgress } from "../../engine";
import type { FileSource, ModuleFile } from "../../model/types";
import { formatKilobytes } from "../../presentation/catalogue";
import {
  adoptChosenShellFile,
  discardResult,
  pageEngineFile,
  runShellJob,
  type JobKind,
  type ShellJobResult,
} from "../shell/shellFiles";
import { withFileProgress } from "./fileProgress";
import { fileMemoryShortage } from "./memoryBudget";
import {
  runModuleOperation,
  type OperationOutcome,
  type OperationServices,
} from "./moduleOperation";
import type { ModuleResult } from "./producedFile";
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
  /** The page's engine at work on a file of the page's own, its read reported to `onRead`. */
  readonly inPage: (file: File, password: string, onRead?: ReadProgress) => Promise<Result>;
  /** What the module keeps of a job the window's shell ran. */
  readonly fromShell: (job: ShellJobResult) => Result;
  /** The produced file a result holds, which the shell may keep for the page. */
  readonly fileOf: (result: Result) => ModuleResult;
  /** The module's own changes for a result of the file named `name`, and how it is reported. */
  readonly succeed: (result: Result, name: string) => OperationOutcome;
  readonly fail: (error: unknown) => OperationOutcome;
}

/**
 * The state and operations every file module has: its file, taken from the chooser, a drop or
 * the shell; its result; a run on the window's shell or the page's own engine; and a reset.
 */
export function useFileModuleOperation<Result>(
  services: OperationServices,
  operation: FileOperation<Result>,
) {
  const [file, setFile] = useState<ModuleFile | null>(null);
  const credentials = useModuleCredentials();
  const [result, setResult] = useState<Result | null>(null);
  const fileRef = useRef<HTMLInputElement>(null);
  const { texts } = operation;

  // The module no longer shows its result: the shell may drop what it keeps of it.
  function dropResult() {
    discardResult(result === null ? null : operation.fileOf(result));
    setResult(null);
  }

  function run(): Promise<void> {
    const source = file;
    const password = credentials.password;
    const own = source && pageEngineFile(source);
    const controls = operationControls(credentials, own ? null : texts.cancelled);
    return runModuleOperation(services, {
      refusals: [
        [source === null, texts.noFile],
        [password === "", texts.noPassword],
      ],
      ...controls,
      begin: () => {
        dropResult();
        services.addLog("info", texts.started(source!.name));
      },
      waitMs: operation.waitMs,
      workDuringWait: true,
      // The shell works on the file from disk, in memory of its own.
      obstacle: own ? () => fileMemoryShortage(own.size) : undefined,
      work: async () => {
        const show = services.setOperationProgress;
        if (own) {
          return withFileProgress(own.size, operation.kind, show, (onRead) =>
            operation.inPage(own, password, onRead),
          );
        }
        const { signal } = controls.cancellation!;
        const notice = services.noticeLongJobEnd;
        const job = await runShellJob(operation.kind, source!, password, show, signal, notice);
        return operation.fromShell(job);
      },
      succeed: (produced) => {
        const outcome = operation.succeed(produced, source!.name);
        setResult(produced);
        return outcome;
      },
      fail: operation.fail,
    });
  }

  // A new file replaces the result but keeps the password and the status.
  function takeFile(taken: ModuleFile, how: FileSource) {
    setFile(taken);
    dropResult();
    services.addLog("info", texts.taken[how](taken.name, formatKilobytes(taken.size)));
    adoptChosenShellFile(taken, how, setFile);
  }

  function reset() {
    setFile(null);
    dropResult();
    credentials.setPassword("");
    services.setSecurityStatus("idle");
    if (fileRef.current) fileRef.current.value = "";
    services.addLog("info", texts.reset);
  }

  const actions: Pick<WorkingModule<unknown>, "canRun" | "run" | "reset"> = {
    canRun: file !== null && credentials.password !== "",
    run,
    reset,
  };
  return { credentials, actions, file, takeFile, result, fileRef };
}
