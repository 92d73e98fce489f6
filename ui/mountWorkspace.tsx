import { StrictMode } from "react";
import { createRoot, hydrateRoot } from "react-dom/client";
import { Workspace } from "./workspace/Workspace";

/**
 * Draws the workspace into `root`, taking over the first frame the built entry page comes with
 * (firstFrame.tsx); the development server's entry page has none.
 */
export function mountWorkspace(root: HTMLElement) {
  const workspace = (
    <StrictMode>
      <Workspace />
    </StrictMode>
  );
  if (root.hasChildNodes()) hydrateRoot(root, workspace);
  else createRoot(root).render(workspace);
}
