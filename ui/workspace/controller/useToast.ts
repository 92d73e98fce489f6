import { useCallback, useState } from "react";
import type { Toast } from "../../model/types";

export const toastDurationMs = 4000;

export type ShowToast = (message: string, type?: string, showSaved?: () => void) => void;

export function useToast() {
  const [toast, setToast] = useState<Toast | null>(null);

  // Every call starts its own timer and none is cancelled: the first timer to run out
  // removes whatever notification is then on screen.
  const showToast: ShowToast = useCallback((message, type = "success", showSaved) => {
    setToast({ message, type, showSaved });
    setTimeout(() => setToast(null), toastDurationMs);
  }, []);

  return { toast, showToast };
}
