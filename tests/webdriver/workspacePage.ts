import { By, type WebDriver, type WebElement } from "selenium-webdriver";
import { waitFor, type VirtualDisplay } from "../app/harness";

// The workspace as a user works it: WebDriver finds buttons by their captions and fields by their
// labels and moves the focus, and the keys are typed through the X server, as a keyboard would.
// (WebKitGTK 6.0 as Debian builds it has no WebDriver input of its own.)

function xpathLiteral(text: string): string {
  return text.includes("'") ? `concat('${text.split("'").join(`', "'", '`)}')` : `'${text}'`;
}

export class WorkspaceWindow {
  private constructor(
    readonly driver: WebDriver,
    private readonly screen: VirtualDisplay,
    private readonly windowId: string,
  ) {}

  /** Waits until the window shows the workspace and the page is drawing frames. */
  static async open(driver: WebDriver, screen: VirtualDisplay): Promise<WorkspaceWindow> {
    const windowId = await screen.waitForWindow("Harbor Cipher");
    // The entry page's first frame shows the workspace before the page's script has taken it
    // over; React marks each node it has taken over.
    await driver.wait(
      () =>
        driver.executeScript(
          "const view = document.querySelector('[data-testid=module-area] > *'); return view !== null && Object.keys(view).some((key) => key.startsWith('__reactFiber'))",
        ),
      30_000,
    );
    // The first frame can take seconds with a software renderer and a cold shader cache; the
    // module switches animate, so nothing is driven before frames come.
    await driver.manage().setTimeouts({ script: 60_000 });
    await driver.executeAsyncScript("requestAnimationFrame(() => arguments[0]())");
    return new WorkspaceWindow(driver, screen, windowId);
  }

  button(caption: string): Promise<WebElement> {
    return this.driver.findElement(
      By.xpath(`//button[normalize-space(.)=${xpathLiteral(caption)}]`),
    );
  }

  field(label: string): Promise<WebElement> {
    return this.driver.findElement(
      By.xpath(`//*[@id=(//label[normalize-space(.)=${xpathLiteral(label)}]/@for)]`),
    );
  }

  /** Focuses the button with this caption and presses Return on it. */
  async press(caption: string): Promise<void> {
    await this.driver.executeScript("arguments[0].focus()", await this.button(caption));
    await this.screen.pressKeys(this.windowId, "Return");
  }

  /**
   * Opens a module by its navigation entry and waits until its view has replaced the one before
   * (the old view leaves before the new one enters).
   */
  async openModule(caption: string): Promise<void> {
    await this.driver.executeScript(
      "document.querySelector('[data-testid=module-area] > *').dataset.leaving = 'true'",
    );
    await this.press(caption);
    await waitFor(`the module "${caption}"`, async () =>
      (await this.driver.executeScript(
        "const view = document.querySelector('[data-testid=module-area] > *'); return view !== null && view.dataset.leaving === undefined",
      ))
        ? true
        : undefined,
    );
  }

  /**
   * Replaces the content of the field with this label by typing `text` (keys that a US layout
   * has), and waits until the page has taken every key: the X server queues them, and a focus
   * moved too early would send the rest elsewhere.
   */
  async typeInto(label: string, text: string): Promise<void> {
    const field = await this.field(label);
    await this.driver.executeScript("arguments[0].focus(); arguments[0].select()", field);
    if (text === "") await this.screen.pressKeys(this.windowId, "BackSpace");
    for (const [index, line] of text.split("\n").entries()) {
      if (index > 0) await this.screen.pressKeys(this.windowId, "Return");
      if (line !== "") await this.screen.typeText(this.windowId, line);
    }
    await waitFor(`the field "${label}" to hold what was typed`, async () =>
      (await this.driver.executeScript("return arguments[0].value", field)) === text
        ? true
        : undefined,
    );
  }

  /** Gives a file to the shown module's hidden file input, as the file chooser would. */
  async chooseFile(path: string): Promise<void> {
    await this.driver
      .findElement(By.css("[data-testid=module-area] input[type=file]"))
      .sendKeys(path);
  }

  /** Quits the program from its menu's keyboard shortcut. */
  quit(): Promise<void> {
    return this.screen.pressKeys(this.windowId, "ctrl+q");
  }

  /**
   * Runs a file module on a file as a user would: opens the module, chooses the file, types the
   * password and presses its action button.
   */
  async runFileModule(
    module: "ENCRYPT FILE" | "DECRYPT FILE",
    path: string,
    password: string,
  ): Promise<void> {
    await this.openModule(module);
    await this.chooseFile(path);
    await this.typeInto("PROTECTION PASSWORD", password);
    await this.press(module === "ENCRYPT FILE" ? "ENCRYPT & DOWNLOAD" : "DECRYPT & DOWNLOAD");
  }

  textOf(testId: string): Promise<string> {
    return this.driver.findElement(By.css(`[data-testid=${testId}]`)).getText();
  }

  /** Waits until the element with this test id shows `text`. */
  waitForText(testId: string, text: string): Promise<true> {
    return waitFor(`"${text}" in ${testId}`, async () =>
      (await this.textOf(testId).catch(() => undefined)) === text ? true : undefined,
    );
  }

  /** Waits until the status monitor's message reads `message`. */
  waitForStatus(message: string): Promise<true> {
    return this.waitForText("status-message", message);
  }
}
