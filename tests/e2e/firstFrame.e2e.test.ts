import { expect, it } from "vitest";
import { settledModuleArea, useBuiltPage } from "./builtPage";

const built = useBuiltPage();

it("shows the workspace before its script has run, and the script takes it over as it stands", async () => {
  let release!: () => void;
  const held = new Promise<void>((resolve) => (release = resolve));
  const errors: string[] = [];
  const page = await built.blank(1280, 900);
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  // The page's script waits until the first frame has been looked at.
  await page.route(/\/assets\/index-[^/]+\.js$/, async (route) => {
    await held;
    await route.continue();
  });
  await page.goto(built.address, { waitUntil: "commit" });
  await page.getByRole("heading", { level: 1, name: "ENCRYPT TEXT" }).waitFor();
  const shown = () =>
    page.evaluate(() => ({
      text: document.getElementById("root")!.innerText,
      stamp: document.querySelector("[data-page-start]")?.textContent,
    }));

  const first = await shown();
  expect(first.text).toContain("ENCRYPT TEXT");
  expect(first.text).toContain("Harbor Cipher cryptographic engine initialized locally.");
  expect(first.stamp).toBe(
    await page.evaluate(() => `[${new Date(performance.timeOrigin).toLocaleTimeString()}]`),
  );
  await page.evaluate(() => {
    (window as unknown as { firstHeading: Element }).firstHeading = document.querySelector("h1")!;
  });

  release();
  await settledModuleArea(page);
  expect(await shown()).toEqual(first);
  expect(
    await page.evaluate(
      () =>
        (window as unknown as { firstHeading: Element }).firstHeading ===
        document.querySelector("h1"),
    ),
  ).toBe(true);
  await page.getByRole("navigation").getByRole("button", { name: "DECRYPT TEXT" }).click();
  await expect.poll(() => page.locator("h1").textContent()).toBe("DECRYPT TEXT");
  expect(errors).toEqual([]);
});
