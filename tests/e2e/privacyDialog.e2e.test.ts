import { describe, expect, it } from "vitest";
import { boxOf, useBuiltPage } from "./builtPage";

const built = useBuiltPage();

describe("privacy dialog", () => {
  it("is a labelled modal that only its two controls close", async () => {
    const page = await built.open(1024, 700);
    const opener = page.getByRole("button", { name: "PRIVACY POLICY" });
    const dialog = page.getByRole("dialog", { name: "Privacy Policy" });
    const language = await boxOf(page.getByRole("group", { name: "Language" }));

    await opener.click();
    expect(await dialog.getAttribute("aria-modal")).toBe("true");
    expect(await dialog.evaluate((card) => card === document.activeElement)).toBe(true);

    // The dimmed area, the language switch under it, and keys do nothing.
    await page.mouse.click(4, 4);
    await page.mouse.click(language.x + language.width - 8, language.y + language.height / 2);
    for (const key of ["Escape", "Enter", "Space", "Backspace", "Alt+F4"]) {
      await page.keyboard.press(key);
    }
    expect(await dialog.isVisible()).toBe(true);
    expect(await dialog.textContent()).toContain("1. 100% Local Execution");

    await dialog.getByRole("button", { name: "Close", exact: true }).click();
    expect(await dialog.count()).toBe(0);
    expect(await opener.evaluate((button) => button === document.activeElement)).toBe(true);

    await opener.click();
    await dialog.getByRole("button", { name: "CLOSE", exact: true }).click();
    expect(await dialog.count()).toBe(0);
  });

  it("scrolls as a whole when it is taller than the window", async () => {
    const page = await built.open(360, 420);
    await page.getByRole("button", { name: "ES", exact: true }).click();
    await page.getByRole("button", { name: "POLÍTICA DE PRIVACIDAD" }).click();
    const dialog = page.getByRole("dialog", { name: "Política de Privacidad" });
    const heading = await boxOf(dialog.getByRole("heading", { level: 2 }));
    expect(heading.y).toBeGreaterThanOrEqual(0);
    const close = dialog.getByRole("button", { name: "CERRAR", exact: true });
    await close.click();
    expect(await dialog.count()).toBe(0);
  });
});
