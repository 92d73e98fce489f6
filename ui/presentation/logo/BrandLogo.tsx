import { useEffect, useState } from "react";
import { CrystalEmblem } from "./CrystalEmblem";

/** Where something outside the workspace may store an image address to replace the emblem. */
export const customLogoKey = "harbor_cipher_custom_logo";
/** Raised on the window by whoever changed the stored logo. */
export const logoUpdatedEvent = "harbor-cipher-logo-updated";

/**
 * The brand mark at `size` square: the crystal emblem, or the stored replacement image. Each
 * placed logo reads the storage itself, once when placed and again at every update event.
 */
export function BrandLogo(props: { size?: number | string; className?: string }) {
  const size = props.size ?? "100%";
  const className = props.className ?? "";
  const [customLogo, setCustomLogo] = useState<string | null>(null);

  useEffect(() => {
    const read = () => {
      try {
        setCustomLogo(window.localStorage.getItem(customLogoKey));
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
        alt="Custom Logo"
        referrerPolicy="no-referrer"
        style={{ width: size, height: size }}
        className={`rounded-lg object-contain ${className}`.trim()}
      />
    );
  }
  return <CrystalEmblem size={size} className={className} />;
}
