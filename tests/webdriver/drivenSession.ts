import { afterEach } from "vitest";
import { waitFor, type AppHome, type HomeOptions, type VirtualDisplay } from "../app/harness";
import { useAppSession } from "../app/session";
import { closeApp, startDriverService, type DriverService } from "./drivenApp";
import { WorkspaceWindow } from "./workspacePage";

export interface DrivenSession {
  /** The file's display, started before its first test. */
  readonly screen: VirtualDisplay;
  /**
   * A fresh home with a WebDriver service for it, whose programs also get `env`; both are removed
   * after the test.
   */
  newHome(
    options?: HomeOptions,
    env?: Record<string, string>,
  ): Promise<{ home: AppHome; service: DriverService }>;
  /** Starts the program in `service`'s home and waits for the workspace. */
  openApp(service: DriverService): Promise<WorkspaceWindow>;
  /** Ends the session and with it the program. */
  closeApp(app: WorkspaceWindow, service: DriverService): Promise<void>;
  /** Kills the program as a crash or a power cut would, and waits until its processes are gone. */
  killApp(app: WorkspaceWindow, service: DriverService): Promise<void>;
}

/** The window tests' session, with a WebDriver service in each home a test makes. */
export function useDrivenSession(): DrivenSession {
  const session = useAppSession();
  const services: DriverService[] = [];
  // Registered after the session's own hook, so it runs first: the services end before their
  // homes are removed.
  afterEach(async () => {
    for (const service of services.splice(0)) await service.processes.stop();
  });

  return {
    get screen() {
      return session.screen;
    },
    newHome: async (options, env) => {
      const home = await session.newHome(options);
      const service = await startDriverService(home, session.screen.display, env);
      services.push(service);
      return { home, service };
    },
    openApp: async (service) => WorkspaceWindow.open(await service.startApp(), session.screen),
    closeApp: (app, service) => closeApp(app.driver, service),
    killApp: async (app, service) => {
      const [shell] = await service.processes.processesNamed("^harbor-cipher");
      process.kill(shell!, "SIGKILL");
      await app.driver.quit().catch(() => undefined);
      await waitFor("the killed window's processes to end", async () =>
        (await service.processes.processesNamed("^(harbor-cipher|WebKitNetworkPr|WebKitWebProces)"))
          .length === 0
          ? true
          : undefined,
      );
    },
  };
}
