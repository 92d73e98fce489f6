// Full-page screenshots of every module in every language at a wide and a narrow width, for a
// person to look at. Build the page first (`make ui`), then: npx tsx tools/screenshots.ts
import { mkdir } from "node:fs/promises";
import { resolve } from "node:path";
import { launchBrowser } from "../tests/e2e/browser";
import { settledModuleArea } from "../tests/e2e/builtPage";
import { serveBuiltPage } from "../tests/e2e/staticServer";
import { tabIds } from "../ui/model/types";
import { catalogues, languageCodes } from "../ui/presentation/catalogue";

const outputDir = resolve(import.meta.dirname, "../build/screenshots");
const widths = [1280, 700];

async function main() {
  await mkdir(outputDir, { recursive: true });
  const server = await serveBuiltPage();
  const browser = await launchBrowser();
  try {
    const page = await browser.context.newPage();
    for (const width of widths) {
      await page.setViewportSize({ width, height: 900 });
      for (const language of languageCodes) {
        await page.goto(server.origin + "/");
        await settledModuleArea(page);
        const caption = catalogues[language].languageCaption;
        await page.getByRole("button", { name: caption, exact: true }).click();
        const entries = page.getByRole("navigation").getByRole("button");
        for (const [index, tab] of tabIds.entries()) {
          await entries.nth(index).click();
          // Let the module switch and the fonts settle.
          await page.waitForTimeout(400);
          await page.evaluate(() => document.fonts.ready);
          const file = `${outputDir}/${tab}-${language}-${width}.png`;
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
