import type { Page } from "playwright-core";
import { beforeEach, describe, expect, it } from "vitest";
import { boxOf, openModule, useBuiltPage } from "./builtPage";

const built = useBuiltPage();

/** A 2 × 1 PNG, wider than tall, so fitting it into a square shows whether proportions hold. */
const wideImage =
  "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAAEUlEQVR4nGP4z8DwHwyBDAYAQGEH+UvrTugAAAAASUVORK5CYII=";

const key = "harbor_cipher_custom_logo";
const footerLogo = (page: Page) => page.getByRole("contentinfo").getByRole("img");
const cardLogo = (page: Page) => page.getByTestId("logo-card").getByRole("img");
const store = (page: Page, value: string | null) =>
  page.evaluate(
    ([k, v]) => (v === null ? localStorage.removeItem(k!) : localStorage.setItem(k!, v)),
    [key, value],
  );
const raiseUpdate = (page: Page) =>
  page.evaluate(() => window.dispatchEvent(new Event("harbor-cipher-logo-updated")));

/** What a logo shows: the emblem or the replacement image, and its square's edge. */
async function shown(logo: ReturnType<typeof footerLogo>) {
  const box = await boxOf(logo);
  return {
    what: await logo.evaluate((element) =>
      element instanceof HTMLImageElement ? element.src : "emblem",
    ),
    edge: [Math.round(box.width), Math.round(box.height)],
  };
}

let page: Page;

beforeEach(async () => {
  page = await built.open();
  await store(page, null);
  await page.reload();
  await openModule(page, 4);
});

describe("brand logo", () => {
  it("is the emblem at 18 px in the footer and 60 px in the audit card", async () => {
    expect(await shown(footerLogo(page))).toEqual({ what: "emblem", edge: [18, 18] });
    expect(await shown(cardLogo(page))).toEqual({ what: "emblem", edge: [60, 60] });
  });

  it("takes the stored replacement at the update event, and gives it back when it is removed", async () => {
    await store(page, wideImage);
    expect((await shown(footerLogo(page))).what).toBe("emblem");

    await raiseUpdate(page);
    expect(await shown(footerLogo(page))).toEqual({ what: wideImage, edge: [18, 18] });
    expect(await shown(cardLogo(page))).toEqual({ what: wideImage, edge: [60, 60] });
    const image = cardLogo(page);
    expect(await image.getAttribute("alt")).toBe("Custom Logo");
    expect(await image.getAttribute("referrerpolicy")).toBe("no-referrer");
    expect(
      await image.evaluate((element: HTMLImageElement) => [
        element.complete && element.naturalWidth,
        getComputedStyle(element).objectFit,
      ]),
    ).toEqual([2, "contain"]);

    await store(page, "");
    await raiseUpdate(page);
    expect((await shown(footerLogo(page))).what).toBe("emblem");
    await store(page, wideImage);
    await raiseUpdate(page);
    await store(page, null);
    await raiseUpdate(page);
    expect((await shown(cardLogo(page))).what).toBe("emblem");
  });

  it("reads the storage anew when placed anew: reopening the audit view shows a stored logo", async () => {
    await store(page, wideImage);
    await openModule(page, 0);
    await openModule(page, 4);
    expect((await shown(cardLogo(page))).what).toBe(wideImage);
    expect((await shown(footerLogo(page))).what).toBe("emblem");
  });

  it("draws the crystal, every trace and the keyhole that shows the crystal behind the lock", async () => {
    // The emblem as the page drew it, painted large onto a canvas and read back.
    const pixels = await cardLogo(page).evaluate(async (svg) => {
      const copy = svg.cloneNode(true) as SVGSVGElement;
      copy.setAttribute("width", "512");
      copy.setAttribute("height", "512");
      const image = new Image();
      image.src = "data:image/svg+xml," + encodeURIComponent(copy.outerHTML);
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = canvas.height = 512;
      const context = canvas.getContext("2d")!;
      context.drawImage(image, 0, 0);
      const at = (x: number, y: number) => [...context.getImageData(x, y, 1, 1).data];
      return {
        lockBody: at(225, 300),
        keyhole: at(256, 285),
        leftStraightTrace: at(110, 260),
        rightStraightTrace: at(402, 260),
        outside: at(4, 4),
      };
    });
    const [r, g, b, a] = pixels.lockBody;
    expect(Math.min(r!, g!, b!, a!)).toBeGreaterThan(240);
    // Through the keyhole: the translucent crystal, neither white nor empty.
    expect(pixels.keyhole[3]).toBeGreaterThan(60);
    expect(pixels.keyhole[0]).toBeLessThan(200);
    for (const trace of [pixels.leftStraightTrace, pixels.rightStraightTrace]) {
      expect(trace[3]).toBeGreaterThan(100);
      expect(trace[2]).toBeGreaterThan(trace[1]!);
    }
    expect(pixels.outside[3]).toBe(0);
  });
});
