import { useState } from "react";
import { generatePassword } from "../../engine";
import type { AddLog } from "../../model/types";
import type { ModuleOperation } from "./moduleOperation";

/**
 * What the controller of every working module offers, whatever the module does: the credentials
 * panel, the header's reset and the action button drive any module through this shape alone.
 */
export interface WorkingModule<Fields> {
  readonly password: string;
  readonly setPassword: (password: string) => void;
  readonly passwordVisible: boolean;
  readonly setPasswordVisible: (visible: boolean) => void;
  readonly busy: boolean;
  /** Stops the operation under way; null when none runs or it cannot be stopped. */
  readonly cancel: (() => void) | null;
  /** The module has its input and a password, so its action button is enabled. */
  readonly canRun: boolean;
  readonly run: () => Promise<void>;
  readonly reset: () => void;
  /** The encryption modules fill the field with a generated password and show it; others null. */
  readonly generatePassword: (() => void) | null;
  /** What only this module has: its input, its result and their operations. */
  readonly fields: Fields;
}

/** The state that every working module keeps the same way. */
export function useModuleCredentials() {
  const [password, setPassword] = useState("");
  const [passwordVisible, setPasswordVisible] = useState(false);
  const [busy, setBusy] = useState(false);
  // The stop of the operation under way, while the user may still use it.
  const [stop, setStop] = useState<AbortController | null>(null);
  return {
    password,
    setPassword,
    passwordVisible,
    setPasswordVisible,
    busy,
    setBusy,
    stop,
    setStop,
  };
}

export type ModuleCredentials = ReturnType<typeof useModuleCredentials>;

/**
 * The busy mark of an operation about to start, and, for one the user can stop, its
 * cancellation: the module offers its stop for as long as it is busy.
 */
export function operationControls(
  credentials: ModuleCredentials,
  cancelledLog: string | null,
): Pick<ModuleOperation<unknown>, "setBusy" | "cancellation"> {
  if (cancelledLog === null) return { setBusy: credentials.setBusy };
  const stop = new AbortController();
  return {
    setBusy: (busy) => {
      credentials.setBusy(busy);
      credentials.setStop(busy ? stop : null);
    },
    cancellation: { signal: stop.signal, log: cancelledLog },
  };
}

/** The module's own parts joined to its credentials, in the one shape. */
export function workingModule<Fields>(
  credentials: ModuleCredentials,
  own: Pick<WorkingModule<Fields>, "canRun" | "run" | "reset" | "fields"> & {
    /** Logged when a generated password is applied; encryption modules only. */
    readonly generatedPasswordLog?: { readonly addLog: AddLog; readonly message: string };
  },
): WorkingModule<Fields> {
  const { generatedPasswordLog, ...parts } = own;
  const { stop } = credentials;
  return {
    password: credentials.password,
    setPassword: credentials.setPassword,
    passwordVisible: credentials.passwordVisible,
    setPasswordVisible: credentials.setPasswordVisible,
    busy: credentials.busy,
    cancel: stop
      ? () => {
          stop.abort();
          credentials.setStop(null);
        }
      : null,
    generatePassword: generatedPasswordLog
      ? () => {
          credentials.setPassword(generatePassword());
          credentials.setPasswordVisible(true);
          generatedPasswordLog.addLog("info", generatedPasswordLog.message);
        }
      : null,
    ...parts,
  };
}
