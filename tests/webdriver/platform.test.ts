import { spawn } from "node:child_process";
import { By } from "selenium-webdriver";
import { expect, test } from "vitest";
import { dragSourceBinary, launchApp, shareOfPixels, waitFor } from "../app/harness";
import { listenOnLoopback } from "../loopbackListener";
import { contextMenus, navigations, navigationsSince, windowEnvironment } from "./drivenApp";
import { useDrivenSession } from "./drivenSession";
import type { WorkspaceWindow } from "./workspacePage";

const session = useDrivenSession();

test("script, styles, fonts and cryptography all come from the application origin alone", async () => {
  const { service } = await session.newHome();
  const app = await session.openApp(service);
  // WebKitGTK's resource timing leaves out loads of a custom scheme, so the page's own account of
  // what it loaded is read instead: its scripts, style sheets, every address in the document and
  // in the font rules, the faces that loaded, and the cryptography that works.
  const page = (await app.driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    document.fonts.ready.then(async () => {
      const key = await crypto.subtle.importKey("raw", new Uint8Array(32), "AES-GCM", false, ["encrypt"]);
      const sealed = await crypto.subtle.encrypt({ name: "AES-GCM", iv: new Uint8Array(12) }, key, new Uint8Array(0));
      const sheets = [...document.styleSheets];
      const fontSources = sheets.flatMap((sheet) =>
        [...sheet.cssRules]
          .filter((rule) => rule instanceof CSSFontFaceRule)
          .flatMap((rule) => [...rule.style.getPropertyValue("src").matchAll(/url\\("?([^")]+)"?\\)/g)]
            .map((match) => new URL(match[1], sheet.href ?? location.href).href)));
      done({
        origin: location.origin,
        secure: isSecureContext,
        tagLength: sealed.byteLength,
        scripts: [...document.scripts].map((script) => script.src),
        sheets: sheets.map((sheet) => sheet.href),
        addresses: [...document.querySelectorAll("[src], [href]")].map((element) => element.src ?? element.href),
        fontSources,
        fonts: [...new Set([...document.fonts].filter((face) => face.status === "loaded").map((face) => face.family.replaceAll('"', "")))],
        background: getComputedStyle(document.body).backgroundColor,
        // Drawn without compositing here, where WebKit draws no backdrop filter.
        panelBackdrop: getComputedStyle(document.querySelector("main")).backdropFilter,
        mounted: document.querySelector("[data-testid=module-area]") !== null,
      });
    });
  `)) as Record<string, unknown> & {
    scripts: string[];
    sheets: string[];
    addresses: string[];
    fontSources: string[];
    fonts: string[];
  };

  expect(page).toMatchObject({
    origin: "hcipher://app",
    secure: true,
    tagLength: 16,
    background: "rgb(9, 11, 20)",
    panelBackdrop: "none",
    mounted: true,
  });
  expect(page.scripts).toEqual([
    expect.stringMatching(/^hcipher:\/\/app\/assets\/index-[\w-]+\.js$/),
    "hcipher://app/page-start.js",
  ]);
  expect(page.sheets).toEqual([
    expect.stringMatching(/^hcipher:\/\/app\/assets\/index-[\w-]+\.css$/),
  ]);
  expect(page.fontSources.length).toBeGreaterThan(0);
  const elsewhere = [...page.addresses, ...page.fontSources].filter(
    (url) => !url.startsWith("hcipher://app/"),
  );
  expect(elsewhere).toEqual([]);
  expect(new Set(page.fonts)).toEqual(new Set(["Orbitron", "Space Grotesk", "JetBrains Mono"]));

  await session.closeApp(app, service);
});

test("a navigation away from the application is refused and the workspace keeps its input", async () => {
  const { service } = await session.newHome();
  const app = await session.openApp(service);
  const elsewhere = await listenOnLoopback();
  try {
    await app.typeInto("PLAINTEXT TO ENCRYPT", "draft that must survive");
    await app.driver.executeScript(`location.href = "${elsewhere.origin}/"`);
    await waitFor("the navigation to be decided", async () =>
      navigations(service).some(({ uri }) => uri === `${elsewhere.origin}/`) ? true : undefined,
    );

    expect(navigations(service).filter(({ uri }) => uri.startsWith(elsewhere.origin))).toEqual([
      { decision: "refuse", uri: `${elsewhere.origin}/` },
    ]);
    expect(elsewhere.requests).toEqual([]);
    expect(await app.driver.getCurrentUrl()).toBe("hcipher://app/index.html");
    expect(await (await app.field("PLAINTEXT TO ENCRYPT")).getAttribute("value")).toBe(
      "draft that must survive",
    );
  } finally {
    await elsewhere.close();
  }
  await session.closeApp(app, service);
});

test("the page's menu offers editing in a text field and nothing elsewhere, and no key reloads", async () => {
  const { service } = await session.newHome();
  const app = await session.openApp(service);
  const { screen } = session;
  const window = await screen.waitForWindow("Harbor Cipher");
  const frame = await screen.windowGeometry(window);
  const innerHeight = (await app.driver.executeScript("return innerHeight")) as number;
  const top = frame.y + frame.height - innerHeight;
  await app.typeInto("PLAINTEXT TO ENCRYPT", "draft that must survive");

  /**
   * Whether a right click at (x, y) shows a menu: the window says how many items it kept, and a
   * kept menu shows as a light box under the pointer.
   */
  async function menuAt(x: number, y: number): Promise<boolean> {
    const decided = contextMenus(service).length;
    await screen.click(window, x - frame.x, y - frame.y, 3);
    const items = await waitFor("the window to decide the menu", async () =>
      Promise.resolve(contextMenus(service)[decided]),
    );
    if (items > 0) {
      const box = { x: x + 4, y: y + 4, width: 60, height: 40 };
      await waitFor(
        "a menu",
        async () =>
          shareOfPixels(await screen.screenshot(), (r, g, b) => r + g + b > 600, box) > 0.5
            ? true
            : undefined,
        30_000,
        100,
      );
    }
    await screen.pressKeys(window, "Escape");
    return items > 0;
  }

  // The field, and the space between two panels, in screen coordinates.
  const field = await (await app.field("PLAINTEXT TO ENCRYPT")).getRect();
  expect(
    await menuAt(Math.round(frame.x + field.x + 40), Math.round(top + field.y + field.height / 2)),
  ).toBe(true);
  const logs = await app.driver.findElement(By.css("[aria-label='Engine Logs Console']")).getRect();
  expect(await menuAt(Math.round(frame.x + logs.x - 10), Math.round(top + logs.y + 40))).toBe(
    false,
  );

  // A browser's reload keys throw away nothing. The field has the focus again; once it shows the
  // key typed after them, the window has taken them all, and a reload they started is decided
  // before any navigation the page asks for next.
  const draft = await app.field("PLAINTEXT TO ENCRYPT");
  await app.driver.executeScript(
    "arguments[0].focus(); arguments[0].setSelectionRange(1e9, 1e9)",
    draft,
  );
  const decided = navigations(service).length;
  for (const keys of ["F5", "ctrl+r", "ctrl+shift+r", "shift+F5"]) {
    await screen.pressKeys(window, keys);
  }
  await screen.typeText(window, "!");
  await waitFor("the field to take the key", async () =>
    (await draft.getAttribute("value")) === "draft that must survive!" ? true : undefined,
  );
  expect(await navigationsSince(app.driver, service, decided)).toEqual([]);
  expect(await (await app.field("PLAINTEXT TO ENCRYPT")).getAttribute("value")).toBe(
    "draft that must survive!",
  );
  await session.closeApp(app, service);
});

/** Whether each of the page's moving decorations is "running" or "held". */
async function decorationStates(app: WorkspaceWindow): Promise<string[]> {
  return (await app.driver.executeScript(`
    return [...document.querySelectorAll("[data-decoration-state]")]
      .map((element) => element.getAttribute("data-decoration-state"));
  `)) as string[];
}

test("the endless decorations hold still while another window is in front", async () => {
  const { home, service } = await session.newHome({ reducedMotion: false });
  const app = await session.openApp(service);
  const { screen } = session;
  const window = await screen.waitForWindow("Harbor Cipher");
  const settlesAt = (state: string) =>
    waitFor(`the decorations ${state}`, async () => {
      const now = await decorationStates(app);
      return now.length > 0 && now.every((each) => each === state) ? true : undefined;
    });
  // In use: a start slower than the page's idle time would otherwise find them still already.
  await screen.pressKeys(window, "shift");
  await settlesAt("running");

  // Another program's window takes the focus, as a click on it would.
  const cover = launchApp({
    binary: dragSourceBinary,
    args: [home.downloads],
    home,
    display: screen.display,
  });
  try {
    await screen.waitForWindow("Drag Source");
    await settlesAt("held");
    await screen.pressKeys(window, "Tab");
    await settlesAt("running");
  } finally {
    await cover.stop();
  }
  await session.closeApp(app, service);
});

test("the endless decorations stay still when the desktop turns animations off", async () => {
  const { service } = await session.newHome({ reducedMotion: true });
  const app = await session.openApp(service);
  const shown = await app.driver.executeScript(
    'return document.querySelectorAll("[data-decoration]").length',
  );
  expect(shown).toBe(2);
  expect(await decorationStates(app)).toEqual([]);
  await session.closeApp(app, service);
});

test("a notice the page asks for reaches the desktop's notification service, and nothing else does", async () => {
  const { service } = await session.newHome();
  const app = await session.openApp(service);
  const env = await windowEnvironment(service);
  // GLib hands a notification to the desktop portal, or to a notification server of its own
  // where it has one: the bus shows the call whether or not anything answers it.
  const monitor = spawn(
    "dbus-monitor",
    [
      "--address",
      env.DBUS_SESSION_BUS_ADDRESS!,
      "interface='org.freedesktop.portal.Notification'",
      "interface='org.gtk.Notifications'",
      "interface='org.freedesktop.Notifications'",
    ],
    { stdio: ["ignore", "pipe", "ignore"] },
  );
  let seen = "";
  monitor.stdout.on("data", (chunk: Buffer) => (seen += chunk.toString()));
  try {
    await waitFor("the monitor to listen", async () =>
      seen.includes("NameAcquired") ? true : undefined,
    );
    const statuses = await app.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const send = (notice) =>
        fetch("/native/notice", {
          method: "POST",
          headers: { "Content-Type": "application/json" },
          body: JSON.stringify(notice),
        }).then((response) => response.status);
      send({ title: "", body: "An empty title" })
        .then((refused) => send({ title: "Archivo cifrado", body: "Vuelve a Harbor Cipher para guardarlo." })
        .then((sent) => done([refused, sent])));
    `);
    expect(statuses).toEqual([400, 204]);
    await waitFor("the notice on the bus", async () =>
      seen.includes("Archivo cifrado") && seen.includes("Vuelve a Harbor Cipher para guardarlo.")
        ? true
        : undefined,
    );
    expect(seen).not.toContain("An empty title");
  } finally {
    monitor.kill();
  }
  await session.closeApp(app, service);
});
