import { useCallback, useState } from "react";

export const copyFeedbackMs = 2000;

/** A flag raised by each copy and lowered by that copy's own timer. */
export function useCopyFeedback() {
  const [isCopied, setIsCopied] = useState(false);
  const flash = useCallback(() => {
    setIsCopied(true);
    setTimeout(() => setIsCopied(false), copyFeedbackMs);
  }, []);
  return [isCopied, flash] as const;
}
