import { execFile } from "node:child_process";
import { resolve } from "node:path";
import { describe, expect, test } from "vitest";
import { catalogues, fixedTexts } from "../../ui/presentation/catalogue";
import { waitFor } from "./harness";
import { useAppSession } from "./session";

const session = useAppSession();
const t = catalogues.en;
const script = resolve(import.meta.dirname, "accessibility/atspi.py");

interface Accessible {
  role: string;
  name: string;
  attributes: Record<string, string>;
  /** Only for live regions: what a screen reader reads out of it. */
  text?: string;
}

/**
 * Runs the screen reader's side: Debian's Python with pyatspi, on the display's own accessibility
 * bus (the one the desktop session's launcher announces on the display), as Orca finds it.
 */
async function atspi(...args: string[]): Promise<string> {
  const { display } = session.screen;
  const bus = await new Promise<string>((done, fail) =>
    execFile("xprop", ["-display", display, "-root", "AT_SPI_BUS"], (error, out) =>
      error ? fail(error) : done(/"(.*)"/.exec(out)?.[1] ?? ""),
    ),
  );
  if (bus === "") throw new Error("no accessibility bus on the display yet");
  return new Promise((done, fail) =>
    execFile(
      "/usr/bin/python3",
      [script, ...args],
      { env: { PATH: process.env.PATH, DISPLAY: display, AT_SPI_BUS_ADDRESS: bus } },
      (error, out, err) => (error ? fail(new Error(`${args.join(" ")}: ${err}`)) : done(out)),
    ),
  );
}

const tree = async () => JSON.parse(await atspi("tree")) as Accessible[];
const upper = (text: string) => text.toUpperCase();
const named = (role: string, name: string) => ({ role, name });

/** What each module shows a screen reader, beside the navigation. */
const modules: Array<[string, Array<{ role: string; name: string }>]> = [
  [
    upper(t.encryptText),
    [
      named("entry", upper(t.plaintextLabel)),
      named("password text", upper(t.passwordLabel)),
      named("push button", t.showPassword),
      named("push button", upper(t.generatePassword)),
      named("push button", upper(t.encryptContent)),
      named("push button", upper(t.clearAll)),
    ],
  ],
  [
    upper(t.decryptText),
    [
      named("entry", upper(t.ciphertextLabel)),
      named("password text", upper(t.passwordLabel)),
      named("push button", upper(t.importTxt)),
      named("push button", upper(t.decryptContent)),
    ],
  ],
  [
    upper(t.encryptFile),
    [
      // The drop zone, a button named by what it says, opens the file dialog.
      named("push button", `${t.dropFileTitle} ${t.dropFileHint} ${t.dropFileBadge}`),
      named("password text", upper(t.passwordLabel)),
      named("push button", upper(t.generatePassword)),
      named("push button", upper(t.btnEncrypt)),
      named("push button", upper(t.reset)),
    ],
  ],
  [
    upper(t.decryptFile),
    [
      named(
        "push button",
        `${t.dropContainerTitle} ${t.dropContainerHint} ${t.dropContainerBadge}`,
      ),
      named("password text", upper(t.passwordLabel)),
      named("push button", upper(t.btnDecrypt)),
      named("push button", upper(t.reset)),
    ],
  ],
];

const shown = (objects: Accessible[]) => objects.map(({ role, name }) => ({ role, name }));

/** Starts the window and waits until its page can be read on the accessibility bus. */
async function start() {
  // The test session's own setting keeps GTK off the bus; a screen reader's desktop has it on.
  session.launch({
    home: await session.newHome(),
    env: { GTK_A11Y: undefined, NO_AT_BRIDGE: undefined },
  });
  const window = await session.screen.waitForWindow("Harbor Cipher");
  const page = await waitFor("the page on the accessibility bus", () =>
    tree().catch(() => undefined),
  );
  return { window, page };
}

describe("the window read by a screen reader", () => {
  test("finds every module, its fields, its password fields and its action by role and name", async () => {
    const { page } = await start();
    expect(shown(page)).toEqual(
      expect.arrayContaining([
        named("toggle button", "EN"),
        named("toggle button", "ES"),
        ...[t.encryptText, t.decryptText, t.encryptFile, t.decryptFile, t.cryptoAudit].map((m) =>
          named("push button", upper(m)),
        ),
      ]),
    );
    for (const [module, controls] of modules) {
      await atspi("press", module);
      const objects = await waitFor(`${module} on the bus`, async () => {
        const now = await tree();
        return controls.every((c) => now.some((o) => o.role === c.role && o.name === c.name))
          ? now
          : undefined;
      });
      // Once each: the page is not listed both under the window and as an application of its own.
      for (const c of controls) {
        expect(
          objects.filter((o) => o.role === c.role && o.name === c.name),
          c.name,
        ).toHaveLength(1);
      }
    }
  });

  test("hears the status monitor's changes: it is a polite live region read as a whole", async () => {
    const { window, page } = await start();
    const status = () => page.filter((o) => o.attributes.live === "polite");
    expect(status()).toHaveLength(1);
    expect(status()[0]!.attributes.atomic).toBe("true");
    expect(status()[0]!.text).toContain(t.statusReady);

    // A screen reader user moves to each field, types, and presses the action.
    await atspi("focus", upper(t.plaintextLabel));
    await session.screen.typeText(window, "a note for later");
    await atspi("focus", upper(t.passwordLabel));
    await session.screen.typeText(window, "correct horse battery");
    await atspi("press", upper(t.encryptContent));
    const announced = await waitFor("the status to change", async () => {
      const region = (await tree()).find((o) => o.attributes.live === "polite");
      return region?.text?.includes(fixedTexts.textEncryptedStatus) ? region.text : undefined;
    });
    expect(announced).toContain(upper(t.statusSecure));
  });
});
