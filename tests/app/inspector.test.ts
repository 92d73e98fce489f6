// WebKit serves its web inspector on the loopback address named in the environment. Anyone on the
// machine could then read the page, typed passwords included, so the shipped program never opens
// it; the automation build, a test build, keeps WebKit's behaviour.
import { connect } from "node:net";
import { expect, test } from "vitest";
import { appBinary, automationBinary, freePort, showsThePage, waitFor } from "./harness";
import { useAppSession } from "./session";

const session = useAppSession();

/** How a connection to a loopback port ends: "open", or the error's code. */
function tryConnect(port: number): Promise<string> {
  return new Promise((resolve) => {
    const socket = connect({ host: "127.0.0.1", port });
    socket.once("connect", () => {
      socket.destroy();
      resolve("open");
    });
    socket.once("error", (error: NodeJS.ErrnoException) => resolve(error.code ?? String(error)));
  });
}

// WebKit serves one of the two, whichever is set.
const servers = ["WEBKIT_INSPECTOR_HTTP_SERVER", "WEBKIT_INSPECTOR_SERVER"];

test.each([
  ...servers.map((variable) => ({
    program: "the shipped program",
    binary: appBinary,
    variable,
    expected: "ECONNREFUSED",
  })),
  ...servers.map((variable) => ({
    program: "the automation build",
    binary: automationBinary,
    variable,
    expected: "open",
  })),
])(
  "$program, given $variable, answers there with $expected",
  async ({ binary, variable, expected }) => {
    const port = await freePort();
    session.launch({
      binary,
      home: await session.newHome(),
      env: { [variable]: `127.0.0.1:${port}` },
    });
    const id = await session.screen.waitForWindow("Harbor Cipher");
    const area = await session.screen.windowGeometry(id);
    // The web engine has started, and with it any inspector server, once the page paints.
    await waitFor(
      "the page to paint",
      async () => (showsThePage(await session.screen.screenshot(), area) ? true : undefined),
      30_000,
      500,
    );
    if (expected === "open") {
      await waitFor("the inspector server", async () =>
        (await tryConnect(port)) === "open" ? true : undefined,
      );
    }
    expect(await tryConnect(port)).toBe(expected);
  },
);
