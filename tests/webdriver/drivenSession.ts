import { afterAll, afterEach, beforeAll } from "vitest";
import {
  createAppHome,
  startVirtualDisplay,
  type AppHome,
  type VirtualDisplay,
} from "../app/harness";
import { closeApp, startDriverService, type DriverService } from "./drivenApp";
import { WorkspaceWindow } from "./workspacePage";

export interface DrivenSession {
  /** The file's display, started before its first test. */
  readonly screen: VirtualDisplay;
  /** A fresh home with a WebDriver service for it; both are removed after the test. */
  newHome(): Promise<{ home: AppHome; service: DriverService }>;
  /** Starts the program in `service`'s home and waits for the workspace. */
  openApp(service: DriverService): Promise<WorkspaceWindow>;
  /** Ends the session and with it the program. */
  closeApp(app: WorkspaceWindow, service: DriverService): Promise<void>;
}

/** One display for a test file; every home, service and program a test starts is stopped after it. */
export function useDrivenSession(): DrivenSession {
  let screen: VirtualDisplay | undefined;
  const started: { home: AppHome; service: DriverService }[] = [];

  beforeAll(async () => {
    screen = await startVirtualDisplay();
  });
  afterAll(async () => {
    await screen?.stop();
  });
  afterEach(async () => {
    for (const { home, service } of started.splice(0)) {
      await service.processes.stop();
      await home.remove();
    }
  });

  const display = () => {
    if (!screen) throw new Error("the display starts before the first test");
    return screen;
  };
  return {
    get screen() {
      return display();
    },
    newHome: async () => {
      const home = await createAppHome();
      const entry = { home, service: await startDriverService(home, display().display) };
      started.push(entry);
      return entry;
    },
    openApp: async (service) => WorkspaceWindow.open(await service.startApp(), display()),
    closeApp: (app, service) => closeApp(app.driver, service),
  };
}
