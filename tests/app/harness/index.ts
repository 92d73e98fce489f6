// Runs the real program in a real window under Xvfb: a display with a window manager, a
// throw-away home with its own download folder, the program on its own session bus, screenshots
// and keys. Everything started here is stopped by the caller, and killed when the tests exit.
export { createAppHome, type AppHome, type HomeOptions } from "./appHome";
export { freePort } from "./freePort";
export {
  appBinary,
  automationBinary,
  dragSourceBinary,
  launchApp,
  probeBinary,
  shellBuild,
  type ExitResult,
  type LaunchOptions,
  type RunningApp,
} from "./appProcess";
export {
  isCyan,
  isDarkNavy,
  regionsDiffer,
  shareOfPixels,
  showsThePage,
  type Region,
} from "./pixels";
export { GiveUp, waitFor } from "./run";
export {
  startVirtualDisplay,
  type Screenshot,
  type VirtualDisplay,
  type WindowGeometry,
} from "./virtualDisplay";
