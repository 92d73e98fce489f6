import { useState } from "react";
import { generatePassword } from "../../engine";
import type { AddLog } from "../../model/types";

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
  return { password, setPassword, passwordVisible, setPasswordVisible, busy, setBusy };
}

export type ModuleCredentials = ReturnType<typeof useModuleCredentials>;

/** The module's own parts joined to its credentials, in the one shape. */
export function workingModule<Fields>(
  credentials: ModuleCredentials,
  own: Pick<WorkingModule<Fields>, "canRun" | "run" | "reset" | "fields"> & {
    /** Logged when a generated password is applied; encryption modules only. */
    readonly generatedPasswordLog?: { readonly addLog: AddLog; readonly message: string };
  },
): WorkingModule<Fields> {
  const { generatedPasswordLog, ...parts } = own;
  return {
    password: credentials.password,
    setPassword: credentials.setPassword,
    passwordVisible: credentials.passwordVisible,
    setPasswordVisible: credentials.setPasswordVisible,
    busy: credentials.busy,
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
