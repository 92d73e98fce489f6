// The page's requests to the shell, sent from the page by WebDriver as the page sends them, for the
// tests and benchmarks of the shell's own side, whatever the page makes of the answers.
import type { WebDriver } from "selenium-webdriver";
import { waitFor } from "../app/harness";

interface Answer {
  status: number;
  body: string;
}

/** Sends a request from the page and returns the shell's answer. */
export function ask(
  driver: WebDriver,
  path: string,
  method = "GET",
  body?: string,
): Promise<Answer> {
  return driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     fetch(arguments[0], arguments[1] === "GET" ? {} : { method: arguments[1], body: arguments[2] })
       .then(async (response) => done({ status: response.status, body: await response.text() }),
             (error) => done({ status: -1, body: String(error) }));`,
    path,
    method,
    body,
  );
}

/** The JSON the shell answers with 200; anything else throws. */
export async function askJson(driver: WebDriver, path: string, method = "GET", body?: string) {
  const answer = await ask(driver, path, method, body);
  if (answer.status !== 200) throw new Error(`${path}: ${answer.status} ${answer.body}`);
  return JSON.parse(answer.body) as Record<string, unknown>;
}

/** Runs a job to its end, looking every `everyMs`, and returns its last state. */
export async function runShellJob(
  driver: WebDriver,
  verb: string,
  handle: string,
  password: string,
  everyMs = 100,
) {
  const { job } = await askJson(driver, `/native/${verb}/${handle}`, "POST", password);
  const state = await waitFor(
    `the ${verb} job`,
    async () => {
      const now = await askJson(driver, `/native/job/${String(job)}`);
      return now.state === "running" ? undefined : now;
    },
    3_600_000,
    everyMs,
  );
  return { ...state, job: String(job) };
}

export interface Item {
  handle: string;
  name: string;
  size: number;
  type: string;
  folder: boolean;
}

/**
 * Records the events the page's polls receive: its poll held before is replaced by one of this
 * script's, so that the page polls again through the recording.
 */
export async function recordOffers(driver: WebDriver): Promise<void> {
  await driver.executeScript(`
    window.offersSeen = [];
    const pageFetch = window.fetch;
    window.fetch = async (address, init) => {
      const response = await pageFetch(address, init);
      if (String(address) === "/native/offers" && response.status === 200) {
        window.offersSeen.push(await response.clone().json());
      }
      return response;
    };`);
  const replaced = await ask(driver, "/native/offers");
  if (replaced.status !== 204)
    throw new Error(`the page's poll was not replaced: ${replaced.status}`);
}

/** The items of the next event the page receives. */
export async function nextOffer(driver: WebDriver): Promise<Record<string, unknown>> {
  return waitFor("the files event", async () => {
    const seen = (await driver.executeScript("return window.offersSeen.shift()")) as
      Record<string, unknown> | undefined;
    return seen ?? undefined;
  });
}
