import { afterAll, afterEach, beforeAll } from "vitest";
import {
  createAppHome,
  launchApp,
  startVirtualDisplay,
  type AppHome,
  type HomeOptions,
  type LaunchOptions,
  type RunningApp,
  type VirtualDisplay,
} from "./harness";

export interface AppSession {
  /** The file's display, started before its first test. */
  readonly screen: VirtualDisplay;
  /** A fresh home, removed after the test; its desktop asks for less motion unless told. */
  newHome(options?: HomeOptions): Promise<AppHome>;
  /** Starts the program on the file's display (or on none), stopped after the test. */
  launch(options: Omit<LaunchOptions, "display"> & { withoutDisplay?: boolean }): RunningApp;
}

/** One display for a test file; every home and program a test starts is cleaned up after it. */
export function useAppSession(): AppSession {
  let screen: VirtualDisplay | undefined;
  const homes: AppHome[] = [];
  const apps: RunningApp[] = [];

  beforeAll(async () => {
    screen = await startVirtualDisplay();
  });
  afterAll(async () => {
    await screen?.stop();
  });
  afterEach(async () => {
    for (const app of apps.splice(0)) await app.stop();
    for (const home of homes.splice(0)) await home.remove();
  });

  const display = () => {
    if (!screen) throw new Error("the display starts before the first test");
    return screen;
  };
  return {
    get screen() {
      return display();
    },
    newHome: async (options) => {
      const home = await createAppHome({ reducedMotion: true, ...options });
      homes.push(home);
      return home;
    },
    launch: ({ withoutDisplay = false, ...options }) => {
      const app = launchApp({
        ...options,
        display: withoutDisplay ? undefined : display().display,
      });
      apps.push(app);
      return app;
    },
  };
}
