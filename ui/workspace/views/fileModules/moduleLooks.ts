/** The classes that give a file module its colour: cyan for encryption, purple for decryption. */
export interface ModuleLook {
  /** Zone while a file is chosen: the colour's border at half opacity, a faint tint, the glow. */
  readonly zoneChosen: string;
  /** Zone while empty: faint white border on `slate-950`, turning to the colour under the pointer. */
  readonly zoneEmpty: string;
  /** Zone while empty and files are dragged over the window: as it looks under the pointer. */
  readonly zoneEmptyUnderDrag: string;
  readonly emptyGlyph: string;
  readonly fileTile: string;
  readonly badge: string;
}

// Whole class names, so that the style sheet build finds every one of them.
export const cyanLook: ModuleLook = {
  zoneChosen: "border-cyan-500/50 bg-cyan-500/5 glow-cyan",
  zoneEmpty: "border-white/10 bg-slate-950/40 hover:border-cyan-500 hover:bg-slate-900/40",
  zoneEmptyUnderDrag: "border-cyan-500 bg-slate-900/40",
  emptyGlyph: "text-cyan-400",
  fileTile: "bg-cyan-500/20 text-cyan-400",
  badge: "border-cyan-500/30 bg-cyan-500/10 text-cyan-400",
};

export const purpleLook: ModuleLook = {
  zoneChosen: "border-purple-500/50 bg-purple-500/5 glow-purple",
  zoneEmpty: "border-white/10 bg-slate-950/40 hover:border-purple-500 hover:bg-slate-900/40",
  zoneEmptyUnderDrag: "border-purple-500 bg-slate-900/40",
  emptyGlyph: "text-purple-400",
  fileTile: "bg-purple-500/20 text-purple-400",
  badge: "border-purple-500/30 bg-purple-500/10 text-purple-400",
};
