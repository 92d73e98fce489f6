import { execFile } from "node:child_process";
import { readFile } from "node:fs/promises";
import { promisify } from "node:util";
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
 * WebKit's WebDriver service running with a home's environment (and `env` on top) on a display;
 * every program it starts runs in that home, with that environment, in the service's process group.
 */
export interface DriverService {
  /** Starts the program and returns a WebDriver session driving its window. */
  startApp(): Promise<WebDriver>;
  /** The service and everything it started. */
  readonly processes: RunningApp;
}

export async function startDriverService(
  home: AppHome,
  display: string,
  env: Record<string, string> = {},
): Promise<DriverService> {
  const port = await freePort();
  const processes = launchApp({
    binary: webDriverService,
    home,
    display,
    args: [`--port=${port}`],
    env,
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

/** The environment of the running window's process, whose session bus a later start joins. */
export async function windowEnvironment(service: DriverService): Promise<Record<string, string>> {
  const [pid] = await waitFor("the window's process", async () => {
    const pids = await service.processes.processesNamed("^harbor-cipher");
    return pids.length > 0 ? pids : undefined;
  });
  const text = await readFile(`/proc/${pid}/environ`, "utf8");
  return Object.fromEntries(
    text
      .split("\0")
      .filter(Boolean)
      .map((entry) => [entry.slice(0, entry.indexOf("=")), entry.slice(entry.indexOf("=") + 1)]),
  );
}

/**
 * Starts `command` as the desktop would in the running window's session (by default the program
 * with `args`, as a file manager opens files with it); a start of the program hands its file to
 * the running window and ends.
 */
export async function runInWindowSession(
  service: DriverService,
  args: string[],
  command = automationBinary,
  extraEnv: Record<string, string> = {},
): Promise<{ stdout: string; stderr: string }> {
  const env = { ...(await windowEnvironment(service)), ...extraEnv };
  return promisify(execFile)(command, args, { env, cwd: env.HOME, timeout: 30_000 });
}

/** A navigation the window decided, as the test build reports it on standard error. */
export interface NavigationDecision {
  readonly decision: string;
  readonly uri: string;
}

/** Every navigation the window in `service` decided so far, in order. */
export function navigations(service: DriverService): NavigationDecision[] {
  return [...service.processes.stderr().matchAll(/^navigation: (\w+) (.*)$/gm)].map(
    ([, decision, uri]) => ({ decision: decision!, uri: uri! }),
  );
}

/** The items of each context menu the window decided to show, in order, as the test build says. */
export function contextMenus(service: DriverService): number[] {
  return [...service.processes.stderr().matchAll(/^context-menu: (\d+)$/gm)].map(([, items]) =>
    Number(items),
  );
}

// An address the window refuses: its refusal marks that every navigation asked before it is decided.
const lastNavigation = "https://sentinel.invalid/";

/**
 * The navigations the window decided after the first `since`, once it has decided all that the
 * page asked for before this call. The page asks for one more, to a refused address, after a
 * timer: a navigation a script asked for earlier starts on an earlier timer, so it is decided
 * first.
 */
export async function navigationsSince(
  driver: WebDriver,
  service: DriverService,
  since: number,
): Promise<NavigationDecision[]> {
  await driver.executeScript(`setTimeout(() => { location.href = "${lastNavigation}"; })`);
  const decided = await waitFor("the window to decide the last navigation", async () => {
    const recent = navigations(service).slice(since);
    const last = recent.findIndex((navigation) => navigation.uri === lastNavigation);
    return last < 0 ? undefined : recent.slice(0, last);
  });
  return decided;
}
