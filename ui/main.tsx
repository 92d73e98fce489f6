import { followWindowActivity } from "./presentation/frame/windowActivity";
import "./styles.css";

followWindowActivity();

// The workspace's script is fetched once the entry page's first frame has been painted, so that
// compiling it does not hold that frame back; a hidden page paints no frames and fetches it at once.
const mount = () =>
  void import("./mountWorkspace").then(({ mountWorkspace }) =>
    mountWorkspace(document.getElementById("root")!),
  );
if (document.hidden) mount();
else requestAnimationFrame(() => setTimeout(mount));
