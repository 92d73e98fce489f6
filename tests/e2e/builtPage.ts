import type { Locator, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, expect } from "vitest";
import { launchBrowser } from "./browser";
import { serveBuiltPage } from "./staticServer";

/**
 * One served build and one browser for a test file; `open` gives a fresh page at a width,
 * closed again after each test, with the workspace loaded. Pages share the profile, so local
 * storage persists between them. `prepare` runs on the new page before it loads, to watch it from
 * its first request.
 */
export function useBuiltPage() {
  let server: Awaited<ReturnType<typeof serveBuiltPage>>;
  let browser: Awaited<ReturnType<typeof launchBrowser>>;
  const pages: Page[] = [];

  beforeAll(async () => {
    server = await serveBuiltPage();
    browser = await launchBrowser();
  });
  afterEach(async () => {
    await Promise.all(pages.splice(0).map((page) => page.close()));
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
  });

  /** A blank page, in front and at a width, closed again after the test. */
  async function blank(width: number, height: number): Promise<Page> {
    const page = await browser.context.newPage();
    pages.push(page);
    // A page behind another tab gets almost no animation frames.
    await page.bringToFront();
    await page.setViewportSize({ width, height });
    return page;
  }

  return {
    blank,
    /** The address of the served entry page. */
    get address() {
      return server.origin + "/";
    },
    async open(width = 1280, height = 900, prepare?: (page: Page) => Promise<void>): Promise<Page> {
      const page = await blank(width, height);
      await prepare?.(page);
      await page.goto(server.origin + "/");
      await page.evaluate(() => document.fonts.ready);
      await settledModuleArea(page);
      return page;
    },
  };
}

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
  right: number;
  bottom: number;
}

export async function boxOf(locator: Locator): Promise<Box> {
  const box = await locator.boundingBox();
  expect(box, String(locator)).not.toBeNull();
  const { x, y, width, height } = box!;
  return { x, y, width, height, right: x + width, bottom: y + height };
}

/** Selects a module by its navigation entry and waits for its view to have entered. */
export async function openModule(page: Page, index: number): Promise<void> {
  await page.getByRole("navigation").getByRole("button").nth(index).click();
  await settledModuleArea(page);
}

/**
 * Waits until the module area holds one view, fully entered, and the page's script has taken it
 * over: the entry page's first frame shows the same view before, and React marks each node it
 * has taken over.
 */
export async function settledModuleArea(page: Page): Promise<void> {
  await page.waitForFunction(() => {
    const views = document.querySelector('[data-testid="module-area"]')?.children ?? [];
    return (
      views.length === 1 &&
      Object.keys(views[0]!).some((key) => key.startsWith("__reactFiber")) &&
      getComputedStyle(views[0]!).opacity === "1" &&
      getComputedStyle(views[0]!).transform === "none"
    );
  });
}
