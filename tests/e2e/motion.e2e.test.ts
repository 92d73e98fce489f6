import type { Page } from "playwright-core";
import { expect, it } from "vitest";
import { ticksPerSecond } from "../../ui/presentation/frame/decorations";
import { useBuiltPage } from "./builtPage";

const built = useBuiltPage();

/** The play state of each endless decoration's animations: the status lock's bounce, the halo. */
function decorationStates(page: Page): Promise<string[]> {
  return page.evaluate(() =>
    [...document.querySelectorAll("[data-decoration]")].flatMap((element) =>
      element.getAnimations().map((animation) => animation.playState),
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
  expect(await decorationStates(page)).toEqual(["paused", "paused"]);

  await setWindowFocus(page, true);
  expect(await decorationStates(page)).toEqual(["running", "running"]);
});

it("the decorations shown together change in the same frames, and only when they change", async () => {
  const page = await built.open(1280, 900, (page) =>
    page.emulateMedia({ reducedMotion: "no-preference" }),
  );
  const timings = await page.evaluate(() =>
    [...document.querySelectorAll("[data-decoration]")].flatMap((element) =>
      element.getAnimations().map((animation) => {
        const effect = animation.effect as KeyframeEffect;
        const frames = effect.getKeyframes();
        return {
          startTime: animation.startTime,
          duration: effect.getTiming().duration,
          offsets: frames.map((frame) => frame.computedOffset),
          held: frames.slice(0, -1).every((frame) => frame.easing === "steps(1)"),
        };
      }),
    ),
  );
  expect(timings).toHaveLength(2);
  for (const timing of timings) {
    // One clock for all: cycles start at the timeline's start, keyframes on its ticks.
    expect(timing.startTime).toBe(0);
    for (const offset of timing.offsets) {
      const tick = (offset * Number(timing.duration) * ticksPerSecond) / 1000;
      expect(tick).toBeCloseTo(Math.round(tick), 6);
    }
    expect(timing.held).toBe(true);
  }
});

it("the endless decorations hold still while the page is idle", async () => {
  const page = await built.open(1280, 900, (page) =>
    page.emulateMedia({ reducedMotion: "no-preference" }),
  );
  // The page marks itself idle after half a minute without input (its own unit test shows when).
  const setIdle = (idle: boolean) =>
    page.evaluate((idle) => document.documentElement.toggleAttribute("data-idle", idle), idle);
  await setIdle(true);
  expect(await decorationStates(page)).toEqual(["paused", "paused"]);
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
