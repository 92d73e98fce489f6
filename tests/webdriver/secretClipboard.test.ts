import { writeFile } from "node:fs/promises";
import { join } from "node:path";
import { expect, test } from "vitest";
import { waitFor, type VirtualDisplay } from "../app/harness";
import { nodeEncryptTextBlock } from "../vectors/nodeCipher";
import type { DriverService } from "./drivenApp";
import { useDrivenSession } from "./drivenSession";
import type { WorkspaceWindow } from "./workspacePage";

const session = useDrivenSession();

const hint = "x-kde-passwordManagerHint";
// Short in the test build, so that the test waits for the clearing itself, not 45 seconds; long
// enough for the copies a step makes to come before it.
const lifetimeSeconds = 8;

/** The clipboard as another program reads it: its targets, its text and its hint. */
async function clipboard(screen: VirtualDisplay) {
  const read = async (target: string) =>
    (await screen.readClipboard(target))?.toString("utf8") ?? null;
  const targets = (await read("TARGETS"))?.split("\n").filter(Boolean) ?? [];
  const text = targets.includes("UTF8_STRING") ? await read("UTF8_STRING") : null;
  return { targets, text, hint: targets.includes(hint) ? await read(hint) : null };
}

/** What the test build reported of copied secrets taken off the clipboard, in order. */
const clipboardEvents = (service: DriverService) =>
  [...service.processes.stderr().matchAll(/^clipboard: (\w+)$/gm)].map(([, event]) => event);

/** Presses a copy button once its caption is back from the last copy's "COPIED!". */
const pressCopy = (app: WorkspaceWindow, caption: string) =>
  waitFor(`the button "${caption}"`, () => app.press(caption).then(() => true));

test("a decrypted text is copied as a secret and cleared; an armoured block is copied as it is and stays", async () => {
  const { home, service } = await session.newHome(
    {},
    { HC_SECRET_CLIPBOARD_SECONDS: String(lifetimeSeconds) },
  );
  const app = await session.openApp(service);
  const secret = "Pier 4 at dawn — bring the key, señora";
  type Clipboard = Awaited<ReturnType<typeof clipboard>>;
  const waitForClipboard = (what: string, holds: (now: Clipboard) => boolean) =>
    waitFor(what, async () => {
      const now = await clipboard(session.screen);
      return holds(now) ? now : undefined;
    });
  const holdsText = (text: string) => (now: Clipboard) => now.text === text;

  await app.typeInto("PLAINTEXT TO ENCRYPT", "Meet at 9");
  await app.typeInto("PROTECTION PASSWORD", "correct horse");
  await app.press("ENCRYPT CONTENT");
  await app.waitForStatus("Text encrypted successfully. The block is mathematically armored.");
  const block = await app.textOf("encrypted-output");

  await app.openModule("DECRYPT TEXT");
  const blockFile = join(home.home, "secret.txt");
  await writeFile(blockFile, nodeEncryptTextBlock(secret, "correct horse"));
  await app.chooseFile(blockFile);
  await app.typeInto("PROTECTION PASSWORD", "correct horse");
  await app.press("DECRYPT CONTENT");
  await app.waitForText("decrypted-output", secret);

  // Selected in the page, the text is also the primary selection, which a middle click pastes.
  const primary = async () =>
    (await session.screen.readClipboard("UTF8_STRING", "primary"))?.toString("utf8") ?? null;
  await app.driver.executeScript(
    "getSelection().selectAllChildren(document.querySelector('[data-testid=decrypted-output]'))",
  );
  await waitFor("the selection to be the primary one", async () =>
    (await primary()) === secret ? true : undefined,
  );

  // Copied: the text under the usual types, marked as a secret; then gone once its time is up,
  // and the selection with it.
  await pressCopy(app, "COPY PLAINTEXT");
  const copied = await waitForClipboard("the secret on the clipboard", holdsText(secret));
  expect(copied.targets).toEqual(
    expect.arrayContaining(["text/plain;charset=utf-8", "text/plain", "UTF8_STRING", hint]),
  );
  expect(copied.hint).toBe("secret");
  // Nothing offered at all: the clipboard has no owner.
  await waitForClipboard("the secret to leave the clipboard", (now) => now.targets.length === 0);
  expect(clipboardEvents(service)).toEqual(["cleared"]);
  expect(await primary()).toBeNull();

  // An armoured block is no secret: no hint.
  await app.openModule("ENCRYPT TEXT");
  await pressCopy(app, "COPY CIPHERTEXT");
  expect(
    (await waitForClipboard("the block on the clipboard", holdsText(block))).targets,
  ).not.toContain(hint);

  // A block copied over a secret is left alone: the secret is dropped, and with it its clearing.
  await app.openModule("DECRYPT TEXT");
  await pressCopy(app, "COPY PLAINTEXT");
  await waitForClipboard("the secret on the clipboard again", holdsText(secret));
  await app.openModule("ENCRYPT TEXT");
  await pressCopy(app, "COPY CIPHERTEXT");
  await waitFor("the secret to be replaced", async () =>
    clipboardEvents(service).length > 1 ? true : undefined,
  );
  expect(clipboardEvents(service)).toEqual(["cleared", "replaced"]);
  const kept = await clipboard(session.screen);
  expect([kept.text, kept.targets.includes(hint)]).toEqual([block, false]);

  // A secret still on the clipboard at quit goes with the program.
  await app.openModule("DECRYPT TEXT");
  await pressCopy(app, "COPY PLAINTEXT");
  await waitForClipboard("the last secret on the clipboard", holdsText(secret));
  await app.quit();
  await waitFor("the program to end", async () =>
    (await service.processes.processesNamed("harbor-cipher")).length === 0 ? true : undefined,
  );
  expect(clipboardEvents(service)).toEqual(["cleared", "replaced", "cleared"]);
});
