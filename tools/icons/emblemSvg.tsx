import { renderToStaticMarkup } from "react-dom/server";
import { CrystalEmblem } from "../../ui/presentation/logo/CrystalEmblem";

/** The page's crystal emblem as a standalone SVG document, `size` pixels square. */
export function emblemSvgDocument(size: number): string {
  return `<?xml version="1.0" encoding="UTF-8"?>\n${renderToStaticMarkup(<CrystalEmblem size={size} />)}\n`;
}
