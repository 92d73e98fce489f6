import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import type { Page } from "playwright-core";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { openModule, useBuiltPage } from "./builtPage";

const built = useBuiltPage();

/** A loopback listener on a port of its own, another origin than the pages'; it notes every request. */
async function listenElsewhere() {
  const requests: string[] = [];
  const server = createServer((request, response) => {
    requests.push(`${request.method} ${request.url}`);
    // It would answer anyone, so a request let through would succeed.
    response.writeHead(200, { "access-control-allow-origin": "*" }).end("answer");
  });
  await new Promise<void>((ready) => server.listen(0, "127.0.0.1", ready));
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    requests,
    close: () => new Promise<void>((done) => server.close(() => done())),
  };
}

let elsewhere: Awaited<ReturnType<typeof listenElsewhere>>;
beforeEach(async () => {
  elsewhere = await listenElsewhere();
});
afterEach(async () => {
  await elsewhere.close();
});

/** What the page's policy refused, as "directive address", from the document's own reports. */
async function watchRefusals(page: Page): Promise<string[]> {
  const refused: string[] = [];
  page.on("console", (message) => {
    const report = /^policy refused: (.*)$/.exec(message.text());
    if (report) refused.push(report[1]!);
  });
  await page.addInitScript(() =>
    document.addEventListener("securitypolicyviolation", (event) =>
      console.log(`policy refused: ${event.effectiveDirective} ${event.blockedURI}`),
    ),
  );
  return refused;
}

/** Tries to fetch, to show an image and to run a script from `origin`; how each attempt ended. */
function reachOut(page: Page, origin: string) {
  return page.evaluate(async (origin) => {
    const load = (element: HTMLImageElement | HTMLScriptElement) =>
      new Promise<string>((resolve) => {
        element.onload = () => resolve("loaded");
        element.onerror = () => resolve("refused");
        document.body.append(element);
      });
    return {
      fetch: await fetch(`${origin}/data`).then(
        () => "answered",
        () => "refused",
      ),
      image: await load(Object.assign(document.createElement("img"), { src: `${origin}/a.png` })),
      script: await load(
        Object.assign(document.createElement("script"), { src: `${origin}/a.js` }),
      ),
    };
  }, origin);
}

const refusedEverything = { fetch: "refused", image: "refused", script: "refused" };

describe("content security policy", () => {
  it("keeps the workspace's requests on its own origin: another origin receives nothing", async () => {
    let refused: string[] = [];
    const page = await built.open(1280, 900, async (page) => {
      refused = await watchRefusals(page);
    });
    expect(await reachOut(page, elsewhere.origin)).toEqual(refusedEverything);
    await expect
      .poll(() => [...refused].sort())
      .toEqual([
        `connect-src ${elsewhere.origin}/data`,
        `img-src ${elsewhere.origin}/a.png`,
        `script-src-elem ${elsewhere.origin}/a.js`,
      ]);
    expect(elsewhere.requests).toEqual([]);
  });

  it("lets the privacy page load nothing but its own styles and fonts", async () => {
    let refused: string[] = [];
    const page = await built.open(1280, 900, async (page) => {
      refused = await watchRefusals(page);
    });
    const own = new URL(page.url()).origin;
    await page.goto(`${own}/privacy.html`);
    await page.evaluate(() => document.fonts.ready);
    expect(await reachOut(page, elsewhere.origin)).toEqual(refusedEverything);
    // Its own origin is closed to it as well, but for the style sheet and the fonts.
    expect(await reachOut(page, own)).toEqual(refusedEverything);
    await expect
      .poll(() => [...refused].sort())
      .toEqual(
        [
          `connect-src ${elsewhere.origin}/data`,
          `connect-src ${own}/data`,
          `img-src ${elsewhere.origin}/a.png`,
          `img-src ${own}/a.png`,
          `script-src-elem ${elsewhere.origin}/a.js`,
          `script-src-elem ${own}/a.js`,
        ].sort(),
      );
    expect(elsewhere.requests).toEqual([]);
    expect(
      await page.evaluate(() => ({
        background: getComputedStyle(document.body).backgroundColor,
        fonts: [...document.fonts].filter((face) => face.status === "loaded").length > 0,
      })),
    ).toEqual({ background: "rgb(2, 6, 23)", fonts: true });
  });

  it("refuses nothing while every module is used, the engine's worker and fonts included", async () => {
    let refused: string[] = [];
    const workers: string[] = [];
    const page = await built.open(1280, 900, async (page) => {
      refused = await watchRefusals(page);
      page.on("worker", (worker) => workers.push(new URL(worker.url()).pathname));
    });
    const status = (text: string) =>
      expect
        .poll(() => page.getByTestId("status-message").textContent(), { timeout: 20_000 })
        .toBe(text);
    const password = page.getByLabel("PROTECTION PASSWORD");

    await page.getByLabel("PLAINTEXT TO ENCRYPT").fill("policy check");
    await password.fill("pw");
    await page.getByRole("button", { name: "ENCRYPT CONTENT" }).click();
    await status("Text encrypted successfully. The block is mathematically armored.");
    const block = (await page.getByTestId("encrypted-output").textContent())!;
    await openModule(page, 1);
    await page.getByLabel("CIPHERTEXT TO DECRYPT").fill(block);
    await password.fill("pw");
    await page.getByRole("button", { name: "DECRYPT CONTENT" }).click();
    await status("Text decrypted and restored successfully. Integrity guaranteed.");

    /** Picks a file through the module's chooser, seals or opens it and saves the result. */
    const throughModule = async (
      module: number,
      file: { name: string; mimeType: string; buffer: Buffer },
      [button, success, save]: [string, string, string],
    ) => {
      await openModule(page, module);
      const [chooser] = await Promise.all([
        page.waitForEvent("filechooser"),
        page.getByTestId("drop-zone").click(),
      ]);
      await chooser.setFiles(file);
      await password.fill("pw");
      await page.getByRole("button", { name: button }).click();
      await status(success);
      const [saved] = await Promise.all([
        page.waitForEvent("download"),
        page.getByRole("button", { name: save }).click(),
      ]);
      return readFile((await saved.path())!);
    };
    const container = await throughModule(
      2,
      { name: "a.txt", mimeType: "text/plain", buffer: Buffer.from("file") },
      [
        "ENCRYPT & DOWNLOAD",
        "File encrypted successfully. Use the Download Container button to save it.",
        "DOWNLOAD CONTAINER",
      ],
    );
    const restored = await throughModule(
      3,
      { name: "a.txt.hcipher", mimeType: "application/octet-stream", buffer: container },
      [
        "DECRYPT & DOWNLOAD",
        "Container decrypted successfully. Use the Download File button to save it.",
        "DOWNLOAD FILE",
      ],
    );
    expect(restored.toString()).toBe("file");
    // Each of the four operations ran in a worker of its own.
    expect(workers).toEqual(
      Array(4).fill(expect.stringMatching(/^\/assets\/engineWorker-.*\.js$/)),
    );

    // The audit view, with a stored logo inline in its address.
    await openModule(page, 4);
    await page.evaluate(() => {
      localStorage.setItem(
        "harbor_cipher_custom_logo",
        "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=",
      );
      window.dispatchEvent(new Event("harbor-cipher-logo-updated"));
    });
    const logo = page.getByTestId("logo-card").getByRole("img", { name: "Custom Logo" });
    await expect
      .poll(() => logo.evaluate((image: HTMLImageElement) => image.complete && image.naturalWidth))
      .toBe(1);
    await page.evaluate(() => localStorage.removeItem("harbor_cipher_custom_logo"));

    const fonts = await page.evaluate(async () => {
      await document.fonts.ready;
      return [...document.fonts].map((face) => face.status);
    });
    expect(fonts).toContain("loaded");
    expect(fonts).not.toContain("error");
    expect(refused).toEqual([]);
  });
});
