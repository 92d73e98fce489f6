import { RefreshCw } from "lucide-react";
import type { Catalogue } from "../../presentation/catalogue";
import type { WorkingModule } from "../controller/workingModule";
import type { ActionLooks } from "../moduleRegistry";
import { ActionButton } from "./ActionButton";
import { PasswordField } from "./PasswordField";
import { StrengthMeter } from "./StrengthMeter";

export function CredentialsPanel(props: {
  /** Tells the fields of the modules apart, so one module's typing never reaches another. */
  moduleId: string;
  module: WorkingModule<unknown>;
  action: ActionLooks;
  t: Catalogue;
}) {
  const { module: m, action, t } = props;
  const generatePassword = m.generatePassword;
  return (
    <div>
      <PasswordField
        key={props.moduleId}
        id={`${props.moduleId}-password`}
        password={m.password}
        setPassword={m.setPassword}
        visible={m.passwordVisible}
        setVisible={m.setPasswordVisible}
        submit={() => {
          if (m.canRun && !m.busy) m.run();
        }}
        t={t}
      />
      {generatePassword && (
        <button
          type="button"
          onClick={generatePassword}
          className="mt-2 flex w-full cursor-pointer items-center justify-center gap-2 rounded-lg border border-white/10 bg-slate-900 py-2 font-display text-xs font-bold text-slate-300 hover:bg-slate-800"
        >
          <RefreshCw size={12} className="text-slate-500" aria-hidden />
          {t.generatePassword}
        </button>
      )}
      <ActionButton
        glyph={action.glyph}
        caption={action.caption(t)}
        busyCaption={action.busyCaption(t)}
        busy={m.busy}
        enabled={m.canRun}
        press={m.run}
        cancel={m.cancel && { caption: t.cancelOperation, press: m.cancel }}
      />
      {/* Below the buttons: appearing with the first character typed, it moves none of them. */}
      {generatePassword && m.password !== "" && <StrengthMeter password={m.password} t={t} />}
    </div>
  );
}
