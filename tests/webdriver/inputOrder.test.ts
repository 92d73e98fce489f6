import { spawn } from "node:child_process";
import { randomBytes } from "node:crypto";
import { writeFile } from "node:fs/promises";
import { join } from "node:path";
import type { WebElement } from "selenium-webdriver";
import { expect, test } from "vitest";
import { run } from "../app/harness/run";
import { nodeDecryptTextBlock, nodeOpenContainer } from "../vectors/nodeCipher";
import { useDrivenSession } from "./drivenSession";
import type { WorkspaceWindow } from "./workspacePage";

// Keys typed fast, then a click at once, then more keys, on a machine whose both cores are busy:
// the page falls behind, and WebKit's key and pointer queues would hand it the click before the
// last keys. Every key and click goes through the X server, as a user's would.

const session = useDrivenSession();
const text = "Meet at the harbor at dawn. Bring the blue key.";
const password = "Tr0ub4dor&3-harbor-night";

/** One step of the user's, as xdotool's chained commands. */
type Step = { type: string } | { click: WebElement };

interface Row {
  readonly name: string;
  /** Puts the workspace where the user starts typing. */
  readonly start: (app: WorkspaceWindow, home: string) => Promise<void>;
  /** What the user types and clicks, in one stream. */
  readonly steps: (app: WorkspaceWindow) => Promise<Step[]>;
  /** Checks that what was sealed is what was typed. */
  readonly check: (
    app: WorkspaceWindow,
    downloads: (name: string) => Promise<Buffer>,
  ) => Promise<void>;
}

const rows: Row[] = [
  {
    name: "text typed, a click into the password field, the password, a click on the action",
    start: async (app) => {
      const field = await app.field("PLAINTEXT TO ENCRYPT");
      await app.driver.executeScript("arguments[0].focus()", field);
    },
    steps: async (app) => [
      { type: text },
      { click: await app.field("PROTECTION PASSWORD") },
      { type: password },
      { click: await app.button("ENCRYPT CONTENT") },
    ],
    check: async (app) => {
      await app.waitForStatus("Text encrypted successfully. The block is mathematically armored.");
      const fields = [
        await app.field("PLAINTEXT TO ENCRYPT"),
        await app.field("PROTECTION PASSWORD"),
      ];
      expect(
        await app.driver.executeScript(
          "return [...arguments].map((field) => field.value)",
          ...fields,
        ),
      ).toEqual([text, password]);
      expect(nodeDecryptTextBlock(await app.textOf("encrypted-output"), password)).toBe(text);
    },
  },
  {
    name: "a click into a file module's password field, the password, a click on its action",
    start: async (app, home) => {
      await app.openModule("ENCRYPT FILE");
      const picked = join(home, "chart.bin");
      await writeFile(picked, randomBytes(4096));
      await app.chooseFile(picked);
    },
    steps: async (app) => [
      { click: await app.field("PROTECTION PASSWORD") },
      { type: password },
      { click: await app.button("ENCRYPT & DOWNLOAD") },
    ],
    check: async (app, downloads) => {
      await app.waitForStatus(
        "File encrypted successfully. Use the Download Container button to save it.",
      );
      await app.press("DOWNLOAD CONTAINER");
      const container = await downloads("chart.bin.hcipher");
      expect(() => nodeOpenContainer(container, password)).not.toThrow();
    },
  },
];

test.each(rows)(
  "every key lands where it was typed on a busy machine: $name",
  { timeout: 240_000 },
  async (row) => {
    const { home, service } = await session.newHome();
    const app = await session.openApp(service);
    const { screen } = session;
    const window = await screen.waitForWindow("Harbor Cipher");
    const display = { ...process.env, DISPLAY: screen.display };
    await row.start(app, home.root);

    // The page's viewport starts below the window's menu bar.
    const frame = await screen.windowGeometry(window);
    const top = frame.height - ((await app.driver.executeScript("return innerHeight")) as number);
    // xdotool types the rest of its words: one run a step, each begun as the last one ends.
    const commands: string[][] = [["windowactivate", "--sync", window]];
    for (const step of await row.steps(app)) {
      if ("type" in step) {
        commands.push(["type", "--delay", "20", step.type]);
      } else {
        const { x, y, width, height } = await step.click.getRect();
        const left = String(Math.round(x + width / 2));
        const at = String(Math.round(top + y + height / 2));
        commands.push(["mousemove", "--window", window, left, at, "click", "1"]);
      }
    }

    // Bounded, and ended with the test whatever happens.
    const load = spawn("stress-ng", ["--cpu", "2", "--timeout", "180s", "--quiet"], {
      stdio: "ignore",
    });
    try {
      for (const command of commands) await run("xdotool", command, display);
      await row.check(app, (name) => home.waitForDownload(name, 120_000));
    } finally {
      load.kill();
    }
    await session.closeApp(app, service);
  },
);
