import type { Page } from "playwright-core";
import { expect, it } from "vitest";
import { useBuiltPage } from "./builtPage";

const built = useBuiltPage();

/** The play state of each endless decoration's animations: the status lock's bounce, the halo. */
function decorationStates(page: Page): Promise<string[]> {
  return page.evaluate(() =>
    [...document.querySelectorAll(".animate-bounce, .animate-pulse")].flatMap((element) =>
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
  expect(await page.locator(".animate-bounce, .animate-pulse").count()).toBe(2);
  expect(await decorationStates(page)).toEqual([]);
});
