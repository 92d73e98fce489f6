import { useEffect, useState } from "react";
import { fixedTexts } from "../catalogue";
import { CrystalEmblem } from "./CrystalEmblem";

/** Where something outside the workspace may store an image address to replace the emblem. */
export const customLogoKey = "harbor_cipher_custom_logo";
/** Raised on the window by whoever changed the stored logo. */
export const logoUpdatedEvent = "harbor-cipher-logo-updated";

/**
 * Whether a stored address may be shown: an inline image (data:, blob:) or one on the page's
 * own origin, a relative address resolved against the page. Loading an image from anywhere
 * else would let whoever wrote the storage learn when and where the application runs.
 */
export function isLocalImageAddress(
  address: string,
  page: Pick<Location, "href" | "protocol" | "host"> = window.location,
): boolean {
  let url: URL;
  try {
    url = new URL(address, page.href);
  } catch {
    return false;
  }
  if (url.protocol === "data:" || url.protocol === "blob:") return true;
  // Scheme and host rather than `origin`, which is opaque for the application's own scheme.
  return url.protocol === page.protocol && url.host === page.host;
}

/**
 * The brand mark at `size` square: the crystal emblem, or the stored replacement image when its
 * address is local. Each placed logo reads the storage itself, once when placed and again at
 * every update event.
 */
export function BrandLogo(props: { size?: number | string; className?: string }) {
  const size = props.size ?? "100%";
  const className = props.className ?? "";
  const [customLogo, setCustomLogo] = useState<string | null>(null);

  useEffect(() => {
    const read = () => {
      try {
        const stored = window.localStorage.getItem(customLogoKey);
        setCustomLogo(stored !== null && isLocalImageAddress(stored) ? stored : null);
      } catch (error) {
        // Storage disabled or refused: keep whatever is shown.
        console.error("Failed to load custom logo:", error);
      }
    };
    read();
    window.addEventListener(logoUpdatedEvent, read);
    return () => window.removeEventListener(logoUpdatedEvent, read);
  }, []);

  if (customLogo) {
    return (
      <img
        src={customLogo}
        alt={fixedTexts.customLogoAlt}
        referrerPolicy="no-referrer"
        style={{ width: size, height: size }}
        className={`rounded-lg object-contain ${className}`.trim()}
      />
    );
  }
  return <CrystalEmblem size={size} className={className} />;
}
