// The workspace's first frame as markup, built into the entry page, so that the window paints it
// before the page's script has run; the script then takes it over as it stands (main.tsx).
import { renderToString } from "react-dom/server";
import { Workspace } from "./workspace/Workspace";

/**
 * The first frame. Its start-up stamp is left for page-start.js, as no page exists at build time,
 * and it has no style attributes: the page's policy would refuse them, and the script sets those
 * styles itself.
 */
export function renderFirstFrame(): string {
  return renderToString(<Workspace />)
    .replace(/(<span data-page-start="true">)[^<]*(<\/span>)/, "$1$2")
    .replace(/ style="[^"]*"/g, "");
}
