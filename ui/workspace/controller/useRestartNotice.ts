import { useEffect, useState } from "react";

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
 * Whether this page replaces one that the system ended, read once at start. The notice stays
 * until dismissed; the marker leaves the address at once, so a later reload does not repeat it.
 */
export function useRestartNotice() {
  const [restarted] = useState(() => hasRestartMarker(window.location.search));
  const [isRestartNoticeOpen, setIsRestartNoticeOpen] = useState(restarted);

  useEffect(() => {
    if (restarted)
      window.history.replaceState(
        window.history.state,
        "",
        withoutRestartMarker(window.location.href),
      );
  }, [restarted]);

  return {
    restarted,
    isRestartNoticeOpen,
    dismissRestartNotice: () => setIsRestartNoticeOpen(false),
  };
}
