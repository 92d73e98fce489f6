import { StrictMode } from "react";
import { createRoot, hydrateRoot } from "react-dom/client";
import { Workspace } from "./workspace/Workspace";
import { followDecorations } from "./presentation/frame/decorations";
import { followWindowActivity } from "./presentation/frame/windowActivity";
import { keepInputInOrder } from "./workspace/shell/inputOrder";
import { servedByShell } from "./workspace/shell/shellOffers";
import "./styles.css";

followWindowActivity();
followDecorations();
if (servedByShell()) keepInputInOrder();

const workspace = (
  <StrictMode>
    <Workspace />
  </StrictMode>
);
// The built entry page comes with the first frame drawn (firstFrame.tsx); the development
// server's has none.
const root = document.getElementById("root")!;
if (root.hasChildNodes()) hydrateRoot(root, workspace);
else createRoot(root).render(workspace);
