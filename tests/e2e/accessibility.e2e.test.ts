import { AxeBuilder } from "@axe-core/playwright";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { openModule, useBuiltPage } from "./builtPage";

const built = useBuiltPage();

/** The serious and critical findings of an axe scan of the whole page, one line each. */
async function seriousViolations(page: Page): Promise<string[]> {
  const results = await new AxeBuilder({ page }).analyze();
  return results.violations
    .filter((violation) => violation.impact === "serious" || violation.impact === "critical")
    .flatMap((violation) =>
      violation.nodes.map((node) => `${violation.id}: ${node.target.join(" ")}`),
    );
}

describe.each(["EN", "ES"])("in %s", (language) => {
  it("every module, and the privacy dialog, passes the scan without serious findings", async () => {
    const page = await built.open();
    await page.getByRole("button", { name: language, exact: true }).click();
    for (const index of [0, 1, 2, 3, 4]) {
      await openModule(page, index);
      expect(await seriousViolations(page), `module ${index + 1}`).toEqual([]);
    }
    await page.getByRole("contentinfo").getByRole("button").click();
    expect(await seriousViolations(page), "privacy dialog").toEqual([]);
  });
});

it("the text modules with their results pass the scan as well", async () => {
  const page = await built.open();
  const text = Array.from({ length: 40 }, (_, line) => `line ${line}`).join("\n");
  await page.getByLabel("PLAINTEXT TO ENCRYPT").fill(text);
  await page.getByLabel("PROTECTION PASSWORD").fill("p");
  await page.getByRole("button", { name: "ENCRYPT CONTENT" }).click();
  const block = (await page.getByTestId("encrypted-output").textContent())!;
  expect(await seriousViolations(page), "encryption result").toEqual([]);

  await openModule(page, 1);
  await page.getByLabel("CIPHERTEXT TO DECRYPT").fill(block);
  await page.getByLabel("PROTECTION PASSWORD").fill("p");
  await page.getByRole("button", { name: "DECRYPT CONTENT" }).click();
  await page.getByTestId("decrypted-output").waitFor();
  expect(await seriousViolations(page), "decryption result").toEqual([]);
});

/**
 * Tabs through the page from its start until focus comes round again; gives each control that
 * should be reachable and whether Tab reached it with a visible focus mark.
 */
async function tabThrough(page: Page): Promise<Array<{ control: string; reached: boolean }>> {
  const count = await page.evaluate(() => {
    const controls = [
      ...document.querySelectorAll<HTMLElement>("button, input, textarea, a[href], [tabindex='0']"),
    ].filter((control) => control.getClientRects().length > 0 && !control.matches(":disabled"));
    controls.forEach((control, index) => (control.dataset.control = String(index)));
    (document.activeElement as HTMLElement | null)?.blur();
    return controls.length;
  });
  const reached = new Set<string>();
  for (let press = 0; press < count + 2; press++) {
    await page.keyboard.press("Tab");
    const focused = await page.evaluate(() => {
      const element = document.activeElement as HTMLElement | null;
      if (!element?.dataset.control) return null;
      const style = getComputedStyle(element);
      const marked =
        (style.outlineStyle !== "none" && parseFloat(style.outlineWidth) > 0) ||
        style.boxShadow !== "none";
      return marked ? element.dataset.control : null;
    });
    if (focused !== null) reached.add(focused);
  }
  return page.evaluate(
    (reachedControls) =>
      [...document.querySelectorAll<HTMLElement>("[data-control]")].map((control) => ({
        control: control.getAttribute("aria-label") ?? control.textContent!.trim(),
        reached: reachedControls.includes(control.dataset.control!),
      })),
    [...reached],
  );
}

describe("keyboard", () => {
  it("reaches every control of every module with a visible focus mark", async () => {
    const page = await built.open();
    for (const index of [0, 1, 2, 3, 4]) {
      await openModule(page, index);
      const controls = await tabThrough(page);
      expect(controls.map((control) => control.control)).toContain("PRIVACY POLICY");
      expect(
        controls.filter((control) => !control.reached),
        `module ${index + 1}`,
      ).toEqual([]);
    }
  });

  it("operates the navigation, the language switch and the privacy dialog", async () => {
    const page = await built.open();
    const focusOn = async (name: string) => {
      for (let press = 0; press < 40; press++) {
        await page.keyboard.press("Tab");
        if (await page.evaluate((n) => document.activeElement?.textContent?.trim() === n, name)) {
          return;
        }
      }
      throw new Error(`Tab never reached ${name}`);
    };

    await focusOn("DECRYPT TEXT");
    await page.keyboard.press("Enter");
    await expect
      .poll(() => page.getByRole("main").getByRole("heading", { level: 1 }).textContent())
      .toBe("DECRYPT TEXT");
    await focusOn("ES");
    await page.keyboard.press("Space");
    await expect
      .poll(() => page.getByRole("navigation").getAttribute("aria-label"))
      .toBe("Módulos Seguros");

    await focusOn("POLÍTICA DE PRIVACIDAD");
    await page.keyboard.press("Enter");
    const dialog = page.getByRole("dialog", { name: "Política de Privacidad" });
    await dialog.waitFor();
    // Focus stays inside the dialog however often Tab is pressed.
    for (let press = 0; press < 6; press++) {
      await page.keyboard.press("Tab");
      expect(await dialog.evaluate((card) => card.contains(document.activeElement))).toBe(true);
    }
    await focusOn("CERRAR");
    await page.keyboard.press("Enter");
    expect(await dialog.count()).toBe(0);
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe(
      "POLÍTICA DE PRIVACIDAD",
    );
  });
});
