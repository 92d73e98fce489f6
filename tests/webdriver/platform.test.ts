import { expect, test } from "vitest";
import { listenOnLoopback } from "../loopbackListener";
import { useDrivenSession } from "./drivenSession";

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
    mounted: true,
  });
  expect(page.scripts).toEqual([
    expect.stringMatching(/^hcipher:\/\/app\/assets\/index-[\w-]+\.js$/),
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
    await new Promise((resolve) => setTimeout(resolve, 3000));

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
