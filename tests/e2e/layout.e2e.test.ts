import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { boxOf, openModule, useBuiltPage, type Box } from "./builtPage";

const built = useBuiltPage();

/** Side by side: the second box starts right of the first, on the same band of the page. */
function sideBySide(left: Box, right: Box) {
  expect(right.x).toBeGreaterThanOrEqual(left.right - 1);
  expect(right.y).toBeLessThan(left.bottom);
  expect(left.y).toBeLessThan(right.bottom);
}

/** Stacked: the second box starts at or below the bottom of the first. */
function stacked(upper: Box, lower: Box) {
  expect(lower.y).toBeGreaterThanOrEqual(upper.bottom - 1);
}

function regions(page: Page) {
  const main = page.getByRole("main");
  return {
    navigation: page.getByRole("navigation"),
    entries: page.getByRole("navigation").getByRole("button"),
    statusCard: page.getByRole("heading", { name: "Encryption Status" }),
    main,
    title: main.getByRole("heading", { level: 1 }),
    firstAction: main.locator("header button").first(),
    moduleArea: page.getByTestId("module-area"),
    sideColumn: page.getByTestId("side-column"),
    keyProtection: main.getByText("Key Protection:"),
    encryption: main.getByText(/^Encryption:/),
    monitor: page.getByRole("region", { name: "OPERATION STATUS MONITOR" }),
    console: page.getByRole("region", { name: "Engine Logs Console" }),
    credit: page.getByRole("contentinfo").getByRole("img", { name: "Harbor Cipher" }),
    links: page.getByRole("contentinfo").getByRole("button", { name: "PRIVACY POLICY" }),
  };
}

describe.each([639, 640, 767, 768, 1023, 1024])("at a viewport width of %i px", (width) => {
  const from640 = width >= 640;
  const from768 = width >= 768;
  const from1024 = width >= 1024;

  it("lays out the frame as the responsive table says", async () => {
    const page = await built.open(width);
    const r = regions(page);

    // Main row: the navigation above the content below 1024 px, a 256 px column beside it from.
    const navigation = await boxOf(r.navigation);
    const main = await boxOf(r.main);
    if (from1024) {
      expect(navigation.width).toBeCloseTo(256, 0);
      sideBySide(navigation, main);
    } else {
      stacked(navigation, main);
      expect(navigation.width).toBeCloseTo(main.width, 0);
    }

    // Entries: one unwrapped row below 1024 px, scrolling sideways without a visible bar; a
    // column from 1024 px.
    const entries = await Promise.all((await r.entries.all()).map(boxOf));
    expect(entries).toHaveLength(5);
    const row = r.entries.first().locator("..");
    if (from1024) {
      for (const [index, entry] of entries.slice(1).entries()) {
        expect(entry.x).toBeCloseTo(entries[0]!.x, 0);
        stacked(entries[index]!, entry);
      }
    } else {
      for (const [index, entry] of entries.slice(1).entries()) {
        expect(entry.y).toBeCloseTo(entries[0]!.y, 0);
        expect(entry.height).toBeCloseTo(entries[0]!.height, 0);
        sideBySide(entries[index]!, entry);
      }
      const scrolling = await row.evaluate((element: HTMLElement) => ({
        overflow: getComputedStyle(element).overflowX,
        barHeight: element.offsetHeight - element.clientHeight,
        scrollable: element.scrollWidth > element.clientWidth,
      }));
      expect(scrolling.overflow).toBe("auto");
      expect(scrolling.barHeight).toBe(0);
      // The last entry lies beyond the edge and scrolls into view at the narrowest width.
      if (width < 640) {
        expect(scrolling.scrollable).toBe(true);
        await r.entries.last().scrollIntoViewIfNeeded();
        expect(await row.evaluate((element) => element.scrollLeft)).toBeGreaterThan(0);
      }
    }
    expect(await r.statusCard.isVisible()).toBe(from1024);

    // Panel header: title block above the actions below 640 px, a row from.
    const title = await boxOf(r.title);
    const action = await boxOf(r.firstAction);
    if (from640) sideBySide(title, action);
    else stacked(title, action);

    // Panel body: the side column below the module area at full width, or a 320 px column.
    const moduleArea = await boxOf(r.moduleArea);
    const sideColumn = await boxOf(r.sideColumn);
    if (from768) {
      expect(sideColumn.width).toBeCloseTo(320, 0);
      sideBySide(moduleArea, sideColumn);
    } else {
      stacked(moduleArea, sideColumn);
      expect(sideColumn.width).toBeCloseTo(moduleArea.width, 0);
    }

    // Status bar: the key-protection item from 640 px only.
    expect(await r.encryption.isVisible()).toBe(true);
    expect(await r.keyProtection.isVisible()).toBe(from640);

    // Lower row: one column below 1024 px; from 1024 px the console spans two of three columns.
    const monitor = await boxOf(r.monitor);
    const console = await boxOf(r.console);
    if (from1024) {
      sideBySide(monitor, console);
      expect(console.width).toBeCloseTo(2 * monitor.width + 24, 0);
    } else {
      stacked(monitor, console);
      expect(console.width).toBeCloseTo(monitor.width, 0);
    }

    // Footer: credit above the links below 640 px, a row from.
    const credit = await boxOf(r.credit);
    const links = await boxOf(r.links);
    if (from640) sideBySide(credit, links);
    else stacked(credit, links);
  });

  it("lays the audit cards out in one column or two, and pads the privacy dialog", async () => {
    const page = await built.open(width);
    await openModule(page, 4);
    const cards = await Promise.all((await page.getByTestId("audit-card").all()).map(boxOf));
    expect(cards).toHaveLength(4);
    if (from768) {
      sideBySide(cards[0]!, cards[1]!);
      sideBySide(cards[2]!, cards[3]!);
      stacked(cards[0]!, cards[2]!);
      expect(cards[2]!.x).toBeCloseTo(cards[0]!.x, 0);
    } else {
      for (const [index, card] of cards.slice(1).entries()) {
        expect(card.x).toBeCloseTo(cards[0]!.x, 0);
        stacked(cards[index]!, card);
      }
    }

    await page.getByRole("button", { name: "PRIVACY POLICY" }).click();
    const padding = await page
      .getByRole("dialog")
      .evaluate((card) => getComputedStyle(card).padding);
    expect(padding).toBe(from768 ? "32px" : "24px");
  });
});

describe("stacking and the document language", () => {
  it("draws the notification above the language switch and the panel, below the dialog", async () => {
    const page = await built.open(1280);
    const hit = (box: Box) =>
      page.evaluate(
        ([x, y]) => {
          const element = document.elementFromPoint(x!, y!);
          return {
            toast: element?.closest('[role="status"]') !== null,
            dialog: element?.closest(".fixed.inset-0") !== null,
            language: element?.closest('[role="group"]') !== null,
          };
        },
        [box.x + box.width / 2, box.y + box.height / 2],
      );

    // The language switch lies over the panel's corner at this width.
    const language = await boxOf(page.getByRole("group", { name: "Language" }));
    expect(await hit(language)).toEqual({ toast: false, dialog: false, language: true });

    await page.getByLabel("PLAINTEXT TO ENCRYPT").fill("x");
    await page.getByLabel("PROTECTION PASSWORD").fill("p");
    await page.getByRole("button", { name: "ENCRYPT CONTENT" }).click();
    await page.getByRole("button", { name: "DOWNLOAD .TXT" }).click();
    const toast = page.getByRole("status");
    await toast.waitFor();
    // The notification springs in; its place is read once it has come to rest, the same in two
    // frames in a row (a timer between two reads can fall between frames on a busy machine).
    await toast.evaluate(async (element) => {
      const place = () => JSON.stringify(element.getBoundingClientRect());
      for (let last = ""; last !== place();) {
        last = place();
        await new Promise(requestAnimationFrame);
      }
    });
    const toastBox = await boxOf(toast);
    expect(toastBox.x + toastBox.width / 2).toBeCloseTo(640, 0);
    expect(await hit(toastBox)).toEqual({ toast: true, dialog: false, language: false });

    await page.getByRole("button", { name: "PRIVACY POLICY" }).click();
    expect(await hit(toastBox)).toEqual({ toast: false, dialog: true, language: false });
    expect(await hit(language)).toEqual({ toast: false, dialog: true, language: false });
  });

  it("keeps the document language attribute at es whichever language is shown", async () => {
    const page = await built.open();
    for (const language of ["ES", "EN", "ES"]) {
      await page.getByRole("button", { name: language, exact: true }).click();
      expect(await page.evaluate(() => document.documentElement.lang)).toBe("es");
    }
  });
});

describe("module switch", () => {
  it("lets the old view fade out upwards before the new one fades in from below", async () => {
    const page = await built.open();
    // What the area holds, sampled until the new view has fully entered.
    const { frames, removed, added } = await page.evaluate(async () => {
      const area = document.querySelector('[data-testid="module-area"]')!;
      const samples: Array<Array<{ view: string; opacity: number; y: number }>> = [];
      // Sampling by timer can miss the ends of a transition on a busy machine, so the leaving
      // view's last state and the entering view's first are also taken as the nodes leave and
      // join the area.
      const changes = {
        removed: [] as Array<{ opacity: number; y: number }>,
        added: [] as (typeof samples)[number],
      };
      new MutationObserver((records) => {
        for (const record of records) {
          for (const node of record.removedNodes) {
            const style = (node as HTMLElement).style;
            changes.removed.push({
              // Motion writes its values inline; a missing one must not read as 0.
              opacity: style.opacity === "" ? NaN : Number(style.opacity),
              y: new DOMMatrix(style.transform).m42,
            });
          }
          for (const node of record.addedNodes) {
            const style = getComputedStyle(node as Element);
            changes.added.push({
              view: (node as Element).querySelector("h2, label")?.textContent ?? "",
              opacity: Number(style.opacity),
              y: new DOMMatrix(style.transform).m42,
            });
          }
        }
      }).observe(area, { childList: true });
      document.querySelectorAll<HTMLButtonElement>("nav button")[4]!.click();
      const start = performance.now();
      for (let done = false; !done && performance.now() - start < 5000;) {
        await new Promise((next) => setTimeout(next, 10));
        const views = [...area.children].map((view) => {
          const style = getComputedStyle(view);
          return {
            view: view.querySelector("h2, label")?.textContent ?? "",
            opacity: Number(style.opacity),
            y: new DOMMatrix(style.transform).m42,
          };
        });
        samples.push(views);
        done = views.length === 1 && views[0]!.view.startsWith("CRYPTO") && views[0]!.opacity === 1;
      }
      return { frames: samples, ...changes };
    });

    expect(frames.every((views) => views.length === 1)).toBe(true);
    const shown = frames.map(([view]) => view!);
    // On a loaded machine the first timer can come after the whole fade out: the leaving view is
    // then known by its last state alone, taken as it left.
    const firstNew = shown.findIndex((view) => view.view !== "PLAINTEXT TO ENCRYPT");
    expect(firstNew).toBeGreaterThanOrEqual(0);
    expect(removed).toHaveLength(1);
    expect(added).toHaveLength(1);
    const leaving = [...shown.slice(0, firstNew), { view: "PLAINTEXT TO ENCRYPT", ...removed[0]! }];
    const entering = [added[0]!, ...shown.slice(firstNew)];
    expect(entering.every((view) => view.view === "CRYPTOGRAPHIC AUDIT & SPECS")).toBe(true);
    // Leaving: fading and rising towards 5 px up. Entering: from nearly hidden, 5 px low.
    expect(leaving.at(-1)!.opacity).toBeLessThan(0.5);
    expect(leaving.every((view) => view.y <= 0 && view.y >= -5)).toBe(true);
    expect(entering[0]!.opacity).toBeLessThan(0.5);
    expect(entering[0]!.y).toBeGreaterThan(0);
    expect(entering.every((view) => view.y >= 0 && view.y <= 5)).toBe(true);
    expect(entering.at(-1)).toEqual({ view: "CRYPTOGRAPHIC AUDIT & SPECS", opacity: 1, y: 0 });
  });
});

describe("typing a password", () => {
  it.each([
    ["ENCRYPT TEXT", 0, "ENCRYPT CONTENT"],
    ["ENCRYPT FILE", 2, "ENCRYPT & DOWNLOAD"],
  ])("moves no button of %s as the strength meter appears", async (_, index, action) => {
    const page = await built.open();
    await openModule(page, index);
    const buttons = [
      page.getByRole("button", { name: "GENERATE PASSWORD" }),
      page.getByRole("button", { name: action }),
    ];
    const before = await Promise.all(buttons.map((button) => boxOf(button)));
    await page.getByLabel("PROTECTION PASSWORD").fill("a");
    await page.getByTestId("strength-meter").waitFor();
    expect(await Promise.all(buttons.map((button) => boxOf(button)))).toEqual(before);
  });
});
