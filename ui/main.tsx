import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { Workspace } from "./workspace/Workspace";
import { followWindowActivity } from "./presentation/frame/windowActivity";
import "./styles.css";

followWindowActivity();

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <Workspace />
  </StrictMode>,
);
