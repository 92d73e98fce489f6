import { RefreshCw } from "lucide-react";
import { inLanguage, type LanguageCode, type StringTable } from "../../presentation/catalogue";
import type { GeneratorMode } from "../controller/types";
import { ActionButton } from "./ActionButton";
import type { ModuleCredentials } from "./moduleCredentials";
import { PasswordField } from "./PasswordField";
import { StrengthMeter } from "./StrengthMeter";

export function CredentialsPanel(props: {
  /** Tells the fields of the modules apart, so one module's typing never reaches another. */
  moduleId: string;
  credentials: ModuleCredentials;
  applyGeneratedPassword: (mode: GeneratorMode) => void;
  language: LanguageCode;
  t: StringTable;
}) {
  const { credentials: c, t } = props;
  const generatorMode = c.generatorMode;
  return (
    <div>
      <PasswordField
        key={props.moduleId}
        id={`${props.moduleId}-password`}
        password={c.password}
        setPassword={c.setPassword}
        visible={c.visible}
        setVisible={c.setVisible}
        language={props.language}
        t={t}
      />
      {generatorMode && c.password !== "" && <StrengthMeter password={c.password} t={t} />}
      {generatorMode && (
        <button
          type="button"
          onClick={() => props.applyGeneratedPassword(generatorMode)}
          className="mt-2 flex w-full cursor-pointer items-center justify-center gap-2 rounded-lg border border-white/10 bg-slate-900 py-2 font-display text-xs font-bold text-slate-300 hover:bg-slate-800"
        >
          <RefreshCw size={12} className="text-slate-500" aria-hidden />
          {inLanguage(props.language, "GENERATE PASSWORD", "GENERAR CONTRASEÑA")}
        </button>
      )}
      <ActionButton
        glyph={c.glyph}
        caption={c.caption}
        busyCaption={c.busyCaption}
        busy={c.busy}
        enabled={c.enabled}
        press={c.press}
      />
    </div>
  );
}
