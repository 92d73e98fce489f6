import { useEffect, useRef, useState } from "react";

/** Added by the shell to the address it loads after the web content process ended unexpectedly. */
export const restartMarker = "restarted";

export function hasRestartMarker(search: string): boolean {
  return new URLSearchParams(search).has(restartMarker);
}

/** The page's own address without the marker, relative so that it stays on the page's origin. */
export function withoutRestartMarker(href: string): string {
  const url = new URL(href);
  url.searchParams.delete(restartMarker);
  return url.pathname + url.search + url.hash;
}

/**
 * Whether this page replaces one that the system ended, read once the page has its first frame
 * (the one built into the entry page knows no address). `onRestart` hears it once; the notice
 * stays until dismissed, and the marker leaves the address at once, so a later reload does not
 * repeat it.
 */
export function useRestartNotice(onRestart: () => void) {
  const [isRestartNoticeOpen, setIsRestartNoticeOpen] = useState(false);
  const heard = useRef(onRestart);

  useEffect(() => {
    if (!hasRestartMarker(window.location.search)) return;
    window.history.replaceState(
      window.history.state,
      "",
      withoutRestartMarker(window.location.href),
    );
    setIsRestartNoticeOpen(true);
    heard.current();
  }, []);

  return {
    isRestartNoticeOpen,
    dismissRestartNotice: () => setIsRestartNoticeOpen(false),
  };
}
