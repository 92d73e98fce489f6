import { FieldLabel } from "./FieldLabel";

/** A text module's labelled multi-line field; every edit is stored at once. */
export function ModuleTextArea(props: {
  id: string;
  label: string;
  placeholder: string;
  value: string;
  setValue: (text: string) => void;
  textSize: "text-sm" | "text-xs";
}) {
  return (
    <>
      <FieldLabel htmlFor={props.id} text={props.label} />
      <textarea
        id={props.id}
        value={props.value}
        onChange={(event) => props.setValue(event.target.value)}
        placeholder={props.placeholder}
        spellCheck={false}
        className={`min-h-[220px] w-full flex-1 resize-none rounded-xl border border-white/10 bg-slate-950/60 p-4 font-mono text-slate-100 outline-none focus:border-cyan-500/50 focus:ring-1 focus:ring-cyan-500 ${props.textSize}`}
      />
    </>
  );
}
