import type { Catalogue } from "../../presentation/catalogue";

export interface StrengthLook {
  readonly word: (t: Catalogue) => string;
  readonly wordColour: string;
  readonly segmentColour: string;
}

/** By score 0 to 4: the meter's word, its colour and the colour of the lit segments. */
export const strengthScale: readonly StrengthLook[] = [
  { word: (t) => t.tooWeak, wordColour: "text-red-400", segmentColour: "bg-slate-800" },
  { word: (t) => t.weak, wordColour: "text-red-400", segmentColour: "bg-red-500" },
  { word: (t) => t.medium, wordColour: "text-amber-400", segmentColour: "bg-amber-500" },
  { word: (t) => t.strong, wordColour: "text-cyan-400", segmentColour: "bg-cyan-500" },
  { word: (t) => t.veryStrong, wordColour: "text-cyan-300", segmentColour: "bg-cyan-400" },
];

export const segmentCount = 4;
