import { Check, Copy } from "lucide-react";
import type { Catalogue } from "../../presentation/catalogue";
import { ResultButton } from "./ResultButton";

export function CopyResultButton(props: {
  isCopied: boolean;
  caption: string;
  t: Catalogue;
  onClick: () => void;
}) {
  return props.isCopied ? (
    <ResultButton
      glyph={Check}
      glyphClass="text-cyan-400"
      caption={props.t.copiedLabel}
      onClick={props.onClick}
    />
  ) : (
    <ResultButton glyph={Copy} caption={props.caption} onClick={props.onClick} />
  );
}
