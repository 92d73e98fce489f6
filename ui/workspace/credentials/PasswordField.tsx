import { Eye, EyeOff } from "lucide-react";
import type { Catalogue } from "../../presentation/catalogue";

export function PasswordField(props: {
  id: string;
  password: string;
  setPassword: (password: string) => void;
  visible: boolean;
  setVisible: (visible: boolean) => void;
  /** Enter in the field: runs the module's action, as its button would. */
  submit: () => void;
  t: Catalogue;
}) {
  return (
    <div>
      <label
        htmlFor={props.id}
        className="mb-2 block font-display text-[10px] font-bold tracking-wider text-cyan-400 glow-text-cyan"
      >
        {props.t.passwordLabel.toUpperCase()}
      </label>
      <div className="relative">
        <input
          id={props.id}
          type={props.visible ? "text" : "password"}
          value={props.password}
          onChange={(event) => props.setPassword(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter" && !event.nativeEvent.isComposing) props.submit();
          }}
          placeholder={props.t.passwordPlace}
          autoComplete="off"
          spellCheck={false}
          className="w-full rounded-lg border border-white/10 bg-slate-950/80 py-3 pr-10 pl-3 font-mono text-sm text-slate-100 outline-none focus:border-cyan-500/50 focus:ring-1 focus:ring-cyan-500"
        />
        <button
          type="button"
          onClick={() => props.setVisible(!props.visible)}
          aria-label={props.visible ? props.t.hidePassword : props.t.showPassword}
          className="absolute top-1/2 right-3 -translate-y-1/2 cursor-pointer text-slate-500 hover:text-slate-300"
        >
          {props.visible ? <EyeOff size={16} aria-hidden /> : <Eye size={16} aria-hidden />}
        </button>
      </div>
    </div>
  );
}
