// Full-page screenshots of every module in both languages at a wide and a narrow width, for a
// person to look at. Build the page first (`make ui`), then: npx tsx tools/screenshots.ts
import { mkdir } from "node:fs/promises";
import { resolve } from "node:path";
import { launchBrowser } from "../tests/e2e/browser";
import { serveBuiltPage } from "../tests/e2e/staticServer";

const outputDir = resolve(import.meta.dirname, "../build/screenshots");
const widths = [1280, 700];
const languages = ["EN", "ES"] as const;
/** Navigation position and a file-name-friendly tab name. */
const modules = ["text-encrypt", "text-decrypt", "file-encrypt", "file-decrypt", "technical"];

async function main() {
  await mkdir(outputDir, { recursive: true });
  const server = await serveBuiltPage();
  const browser = await launchBrowser();
  try {
    const page = await browser.context.newPage();
    for (const width of widths) {
      await page.setViewportSize({ width, height: 900 });
      for (const language of languages) {
        await page.goto(server.origin + "/");
        await page.getByRole("button", { name: language, exact: true }).click();
        const entries = page.getByRole("navigation").getByRole("button");
        for (const [index, tab] of modules.entries()) {
          await entries.nth(index).click();
          // Let the module switch and the fonts settle.
          await page.waitForTimeout(400);
          await page.evaluate(() => document.fonts.ready);
          const file = `${outputDir}/${tab}-${language.toLowerCase()}-${width}.png`;
          await page.screenshot({ path: file, fullPage: true });
          console.log(file);
        }
      }
      await page.getByRole("button", { name: /privacy policy|política de privacidad/i }).click();
      const file = `${outputDir}/privacy-dialog-es-${width}.png`;
      await page.screenshot({ path: file });
      console.log(file);
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

await main();
