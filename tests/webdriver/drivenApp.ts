import { Builder, type WebDriver } from "selenium-webdriver";
import {
  automationBinary,
  freePort,
  launchApp,
  waitFor,
  type AppHome,
  type RunningApp,
} from "../app/harness";

const webDriverService = "/usr/bin/WebKitWebDriver";

/**
 * WebKit's WebDriver service running with a home's environment on a display; every program it
 * starts runs in that home, in the service's process group.
 */
export interface DriverService {
  /** Starts the program and returns a WebDriver session driving its window. */
  startApp(): Promise<WebDriver>;
  /** The service and everything it started. */
  readonly processes: RunningApp;
}

export async function startDriverService(home: AppHome, display: string): Promise<DriverService> {
  const port = await freePort();
  const processes = launchApp({
    binary: webDriverService,
    home,
    display,
    args: [`--port=${port}`],
  });
  const url = `http://127.0.0.1:${port}`;
  await waitFor("the WebDriver service", async () =>
    (await fetch(`${url}/status`)).ok ? true : undefined,
  );
  return {
    processes,
    startApp: () =>
      new Builder()
        .usingServer(url)
        .withCapabilities({
          browserName: "HarborCipher",
          "webkitgtk:browserOptions": { binary: automationBinary, args: [] },
        })
        .build(),
  };
}

/** Ends a session; the window closes with it, and so does the program. */
export async function closeApp(driver: WebDriver, service: DriverService): Promise<void> {
  // Closing the only window ends the program before WebKit can answer, so the answer is an error.
  await driver.quit().catch(() => undefined);
  await waitFor("the program to end", async () =>
    (await service.processes.processesNamed("harbor-cipher")).length === 0 ? true : undefined,
  );
}
