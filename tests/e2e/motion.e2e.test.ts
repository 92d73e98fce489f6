import type { Page } from "playwright-core";
import { expect, it } from "vitest";
import { ticksPerSecond } from "../../ui/presentation/frame/decorations";
import { useBuiltPage } from "./builtPage";

const built = useBuiltPage();

/** Whether each moving decoration (the status lock's bounce, the halo) is running or held. */
function decorationStates(page: Page): Promise<string[]> {
  return page.evaluate(() =>
    [...document.querySelectorAll("[data-decoration-state]")].map((element) =>
      element.getAttribute("data-decoration-state")!,
    ),
  );
}

/** Tells the page its window lost or regained the focus, as the desktop does. */
function setWindowFocus(page: Page, focused: boolean): Promise<void> {
  return page.evaluate((focused) => {
    document.hasFocus = () => focused;
    window.dispatchEvent(new Event(focused ? "focus" : "blur"));
  }, focused);
}

it("the endless decorations hold still while the window is not the active one", async () => {
  const page = await built.open(1280, 900, (page) =>
    page.emulateMedia({ reducedMotion: "no-preference" }),
  );
  expect(await decorationStates(page)).toEqual(["running", "running"]);

  await setWindowFocus(page, false);
  expect(await decorationStates(page)).toEqual(["held", "held"]);

  await setWindowFocus(page, true);
  expect(await decorationStates(page)).toEqual(["running", "running"]);
});

it("the decorations shown together change in one step a tick, and only when they change", async () => {
  const page = await built.open(1280, 900, (page) =>
    page.emulateMedia({ reducedMotion: "no-preference" }),
  );
  // Every change of a decoration's style over two whole cycles of the halo, by the step (the
  // page's task) that made it: a step reaches the observer as one batch.
  const steps = await page.evaluate(
    (spanMs) =>
      new Promise<{ at: number; changes: number; unchanged: number }[]>((done) => {
        const seen: { at: number; changes: number; unchanged: number }[] = [];
        new MutationObserver((records) => {
          const at = performance.now();
          const decorations = records.filter((record) =>
            (record.target as Element).hasAttribute("data-decoration"),
          );
          if (decorations.length === 0) return;
          const unchanged = decorations.filter(
            (record) => record.oldValue === (record.target as Element).getAttribute("style"),
          ).length;
          seen.push({ at, changes: decorations.length, unchanged });
          if (at - seen[0].at >= spanMs) done(seen);
        }).observe(document.body, {
          attributes: true,
          attributeFilter: ["style"],
          attributeOldValue: true,
          subtree: true,
        });
      }),
    4000,
  );
  const span = steps.at(-1)!.at - steps[0].at;
  // No more steps than ticks, however late a step comes; both decorations move in some of them.
  expect(steps.length).toBeLessThanOrEqual(Math.ceil((span * ticksPerSecond) / 1000) + 1);
  expect(steps.some((step) => step.changes === 2)).toBe(true);
  expect(steps.every((step) => step.unchanged === 0)).toBe(true);
});

it("the endless decorations hold still while the page is idle", async () => {
  const page = await built.open(1280, 900, (page) =>
    page.emulateMedia({ reducedMotion: "no-preference" }),
  );
  // The page marks itself idle after half a minute without input (its own unit test shows when).
  const setIdle = (idle: boolean) =>
    page.evaluate((idle) => document.documentElement.toggleAttribute("data-idle", idle), idle);
  await setIdle(true);
  expect(await decorationStates(page)).toEqual(["held", "held"]);
  await setIdle(false);
  expect(await decorationStates(page)).toEqual(["running", "running"]);
});

it("the endless decorations stay still when the desktop asks for less motion", async () => {
  const page = await built.open(1280, 900, (page) =>
    page.emulateMedia({ reducedMotion: "reduce" }),
  );
  expect(await page.locator("[data-decoration]").count()).toBe(2);
  expect(await decorationStates(page)).toEqual([]);
});
