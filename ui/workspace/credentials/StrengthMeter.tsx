import { analyzePasswordStrength } from "../../engine";
import type { Catalogue } from "../../presentation/catalogue";
import { segmentCount, strengthScale } from "./strengthScale";

export function StrengthMeter(props: { password: string; t: Catalogue }) {
  const { score, feedback } = analyzePasswordStrength(props.password);
  const look = strengthScale[score]!;
  return (
    <div
      data-testid="strength-meter"
      className="mt-3 flex flex-col gap-1.5 rounded-xl border border-white/5 bg-slate-950/60 p-3 shadow-inner"
    >
      <div className="flex items-center justify-between font-mono text-[10px]">
        <span className="font-bold tracking-wider text-slate-500">
          {props.t.passwordStrength.toUpperCase()}:
        </span>
        <span data-testid="strength-word" className={`font-extrabold ${look.wordColour}`}>
          {look.word(props.t).toUpperCase()}
        </span>
      </div>
      <div className="flex gap-1">
        {Array.from({ length: segmentCount }, (_, index) => (
          <div
            key={index}
            data-lit={index < score}
            className={`h-1.5 flex-1 rounded-full transition-colors duration-300 ${
              index < score ? look.segmentColour : "bg-slate-800"
            }`}
          />
        ))}
      </div>
      <p className="font-sans text-[10px] leading-tight text-slate-500">{feedback}</p>
    </div>
  );
}
