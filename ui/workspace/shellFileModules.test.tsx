// @vitest-environment jsdom
import { fireEvent, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { failureMessage } from "../engine";
import { nodeEncryptTextBlock } from "../../tests/vectors/nodeCipher";
import type { ShellFile } from "../model/types";
import { installFakeShell, type FakeShell } from "./testing/fakeShell";
import {
  advance,
  installBlobReading,
  letRealTimePass,
  logLines,
  openModule,
  recordDownloads,
  renderWorkspace,
  settle,
  statusLabel,
  statusMessage,
} from "./testing/harness";

// The page as the window's shell serves it, or as a browser does; jsdom cannot be given the
// shell's own origin.
const page = vi.hoisted(() => ({ inWindow: true }));
vi.mock("./shell/shellOffers", async (original) => ({
  ...(await original<typeof import("./shell/shellOffers")>()),
  servedByShell: () => page.inWindow,
}));

const MiB = 1024 * 1024;
const handle = "c".repeat(32);

let shell: FakeShell;

beforeEach(() => {
  installBlobReading();
  page.inWindow = true;
  shell = installFakeShell();
});

type User = ReturnType<typeof renderWorkspace>["user"];

const chosenName = () => screen.queryByTestId("chosen-file-name")?.textContent ?? null;
const resultName = () => screen.queryByTestId("result-name")?.textContent ?? null;
const resultDetail = () => screen.queryByTestId("result-detail")?.textContent ?? null;
const passwordField = () => screen.getByLabelText("PROTECTION PASSWORD");
const actionButton = () =>
  screen.getByRole("button", { name: /(EN|DE)CRYPT & DOWNLOAD|PROCESSING\.\.\./ });
const cancelButton = () => screen.queryByRole("button", { name: "Cancel" });
const busy = () => actionButton().textContent === "PROCESSING...";
const bodies = (prefix: string) => shell.sent(prefix).map((request) => request.body);
const jobs = () => [
  ...new Set(
    shell
      .sent("/native/job/")
      .filter((request) => request.method === "GET")
      .map((request) => request.address.slice("/native/job/".length)),
  ),
];
const discarded = () =>
  shell
    .sent("/native/job/")
    .flatMap(({ address }) => /^\/native\/job\/(\w+)\/discard$/.exec(address)?.[1] ?? []);

function bytes(length: number): Uint8Array<ArrayBuffer> {
  return Uint8Array.from({ length }, (_, i) => (i * 7 + 3) % 256);
}

/** A file on disk as the file input reports it: its size may be claimed without its bytes. */
function reported(name: string, size: number, type = ""): File {
  const file = new File([bytes(Math.min(size, 4096))], name, { type });
  Object.defineProperty(file, "size", { value: size });
  return file;
}

const chooserLabels = {
  "ENCRYPT FILE": "SELECT A FILE TO ENCRYPT",
  "DECRYPT FILE": "SELECT CRYPT FILE (.HCIPHER)",
} as const;

/** Chooses `file` in a module's input and lets the shell answer whether the dialog gave it. */
async function choose(user: User, module: keyof typeof chooserLabels, file: File) {
  await openModule(user, module);
  const asked = shell.sent("/native/chosen").length;
  // As the input reports it, whatever its filter: the system dialog lets the user pick any file.
  fireEvent.change(screen.getByLabelText(chooserLabels[module]), { target: { files: [file] } });
  if (page.inWindow) await settle(() => shell.sent("/native/chosen").length > asked);
  await letRealTimePass(10);
  await user.clear(passwordField());
  await user.type(passwordField(), "pw");
}

/** Presses the action button and lets the module's wait pass until the operation ends. */
async function run(user: User, waitMs: number) {
  await user.click(actionButton());
  await advance(waitMs);
  await settle(() => !busy());
}

describe("file modules in the window", () => {
  it("seal a file given by the system dialog by its handle, never reading it, and save through the shell", async () => {
    const downloads = recordDownloads();
    const sliced = vi.spyOn(Blob.prototype, "slice");
    const { user } = renderWorkspace();
    shell.chosen = [{ handle, name: "photo.png", size: 1536, type: "image/png" }];
    await choose(user, "ENCRYPT FILE", reported("photo.png", 1536, "image/png"));
    expect(bodies("/native/chosen")).toEqual([{ name: "photo.png", size: 1536 }]);
    expect(chosenName()).toBe("photo.png");
    expect(logLines()[0]).toBe("INFO File selected: photo.png (1.5 KB)");

    await run(user, 800);
    expect(shell.jobsAsked("seal")).toEqual([{ handle, password: "pw" }]);
    expect(shell.sent("/native/upload")).toEqual([]);
    expect(sliced).not.toHaveBeenCalled();
    expect(resultName()).toBe("photo.png.hcipher");
    expect(statusLabel()).toBe("Secure Encryption");
    expect(logLines()[0]).toBe(
      'SUCCESS File "photo.png" encrypted successfully into "photo.png.hcipher".',
    );

    await user.click(screen.getByRole("button", { name: "DOWNLOAD CONTAINER" }));
    await settle(() => logLines()[0]!.startsWith("INFO Download"));
    expect(shell.sent(`/native/job/${jobs()[0]}/save`).map((request) => request.body)).toEqual([
      { name: "photo.png.hcipher" },
    ]);
    expect(logLines()[0]).toBe("INFO Download started for file: photo.png.hcipher");
    expect(screen.getByRole("status")).toHaveTextContent("Descarga iniciada: photo.png.hcipher");

    shell.saveFailure = "No space left on device";
    await user.click(screen.getByRole("button", { name: "DOWNLOAD CONTAINER" }));
    await settle(() => logLines()[0]!.startsWith("ERROR"));
    expect(logLines()[0]).toBe("ERROR Download failed: No space left on device");
    expect(downloads.started).toEqual([]);
  });

  it("offer to show a saved result in the file manager, from the panel and the notification, only once saved", async () => {
    const { user } = renderWorkspace();
    shell.chosen = [{ handle, name: "photo.png", size: 1536, type: "image/png" }];
    await choose(user, "ENCRYPT FILE", reported("photo.png", 1536, "image/png"));
    await run(user, 800);
    const showButtons = (name: string) => screen.queryAllByRole("button", { name });
    expect(showButtons("Show in Files")).toEqual([]);

    await user.click(screen.getByRole("button", { name: "DOWNLOAD CONTAINER" }));
    await settle(() => logLines()[0]!.startsWith("INFO Download"));
    // One in the notification, one under the panel's buttons.
    expect(showButtons("Show in Files")).toHaveLength(2);
    for (const button of showButtons("Show in Files")) await user.click(button);
    expect(shell.sent(`/native/job/${jobs()[0]}/show`)).toHaveLength(2);

    await user.click(screen.getByRole("button", { name: "ES" }));
    expect(showButtons("Mostrar en Archivos").length).toBeGreaterThan(0);
  });

  it("upload any other file once, in read pieces, and show and save what the shell restored as the page's engine would", async () => {
    const { user } = renderWorkspace();
    const cases = [
      {
        container: "photo.png.hcipher",
        end: { state: "done", size: 2816, name: 'Fotografía "final".PNG', type: "Image/PNG" },
        shownName: 'Fotografía "final".PNG',
        detail: "Type: Image/PNG | Original size: 2.8 KB",
        original: '"Fotografía "final".PNG"',
        saved: 'Fotografía "final".PNG',
      },
      {
        container: "notes.hcipher",
        end: { state: "done", size: 5 },
        shownName: "",
        detail: "Type:  | Original size: 0.0 KB",
        original: 'name not stored, offered as "notes"',
        saved: "notes",
      },
    ] as const;
    for (const { container, end, shownName, detail, original, saved } of cases) {
      shell.jobEnd = end;
      const content = bytes(3000);
      const file = new File([content], container);
      await choose(user, "DECRYPT FILE", file);
      const uploads = shell.uploads.size;
      await run(user, 850);
      expect(shell.uploads.size).toBe(uploads + 1);
      const [uploaded, upload] = [...shell.uploads].at(-1)!;
      expect(Buffer.concat(upload.pieces).equals(content)).toBe(true);
      expect(shell.sent(`/native/upload/${uploaded}`)[0]!.body).toBeInstanceOf(ArrayBuffer);
      expect(shell.jobsAsked("open").at(-1)).toEqual({ handle: uploaded, password: "pw" });

      expect(resultName()).toBe(shownName);
      expect(resultDetail()).toBe(detail);
      expect(logLines()[0]).toBe(
        `SUCCESS Container "${container}" decrypted successfully. Original file: ${original}`,
      );
      await user.click(screen.getByRole("button", { name: "DOWNLOAD FILE" }));
      await settle(() => logLines()[0]!.startsWith("INFO Download"));
      expect(shell.sent(`/native/job/${jobs().at(-1)}/save`)[0]!.body).toEqual({ name: saved });
      expect(logLines()[0]).toBe(`INFO Download started for file: ${saved}`);

      // Run again, the same file goes by its handle.
      await run(user, 850);
      expect(shell.uploads.size).toBe(uploads + 1);
      expect(shell.jobsAsked("open").at(-1)).toEqual({ handle: uploaded, password: "pw" });
    }
  });

  it("report the shell's failures with the very texts of the page engine's, with no memory check", async () => {
    const { user } = renderWorkspace();
    const tooLarge = failureMessage("tooLarge");
    const wrongPassword = failureMessage("containerOpenFailed");
    const cases: Array<{
      module: keyof typeof chooserLabels;
      prepare: (shell: FakeShell) => void;
      waitMs: number;
      message: string;
      log: string;
    }> = [
      {
        module: "ENCRYPT FILE",
        prepare: (shell) => (shell.jobRefusal = { status: 422, message: tooLarge }),
        waitMs: 800,
        message: `File encryption failed: ${tooLarge}`,
        log: `ERROR File encryption error: ${tooLarge}`,
      },
      {
        module: "ENCRYPT FILE",
        prepare: (shell) => (shell.jobEnd = { state: "failed", message: "Input/output error" }),
        waitMs: 800,
        message: "File encryption failed: Input/output error",
        log: "ERROR File encryption error: Input/output error",
      },
      {
        module: "DECRYPT FILE",
        prepare: (shell) => (shell.jobEnd = { state: "failed", message: wrongPassword }),
        waitMs: 850,
        message: "Incorrect password or corrupt container. Metadata could not be recovered.",
        log: `ERROR File decryption error: ${wrongPassword}`,
      },
    ];
    // Far more than any machine's memory would allow the page's engine.
    const huge: ShellFile = { handle, name: "disk.img", size: 64 * 1024 * MiB, type: "" };
    shell.chosen = [huge];
    for (const { module, prepare, waitMs, message, log } of cases) {
      await choose(user, module, reported(huge.name, huge.size));
      prepare(shell);
      await run(user, waitMs);
      expect(statusLabel()).toBe("Operational Error");
      expect(statusMessage()).toBe(message);
      expect(logLines()[0]).toBe(log);
      expect(resultName()).toBeNull();
      expect(passwordField()).toHaveValue("pw");
    }
    expect(shell.sent("/system/memory")).toEqual([]);
  });

  it("follow a large file's job on the bar and stop it with Cancel, ending idle with nothing to save", async () => {
    const { user } = renderWorkspace();
    const size = 64 * MiB;
    shell.chosen = [{ handle, name: "film.mkv", size, type: "video/x-matroska" }];
    await choose(user, "ENCRYPT FILE", reported("film.mkv", size, "video/x-matroska"));
    expect(cancelButton()).toBeNull();
    shell.jobEnd = null;
    shell.running = { done: size / 2, total: size };
    await user.click(actionButton());
    await advance(150);
    const bar = screen.getByRole("progressbar");
    expect(bar).toHaveAccessibleName("Encrypting");
    expect(bar).toHaveAttribute("aria-valuenow", "50");

    // Beside the busy action button while the shell works.
    expect(actionButton()).toBeDisabled();
    expect(cancelButton()!.parentElement).toBe(actionButton().parentElement);
    expect(cancelButton()).toHaveTextContent(/^CANCEL$/);
    await user.click(screen.getByRole("button", { name: "ES" }));
    expect(screen.getByRole("button", { name: "Cancelar" })).toHaveTextContent(/^CANCELAR$/);
    await user.click(screen.getByRole("button", { name: "EN" }));
    await user.click(cancelButton()!);
    expect(cancelButton()).toBeNull();
    await advance(800);
    await settle(() => !busy());
    expect(shell.sent(`/native/job/${jobs()[0]}/cancel`)).toHaveLength(1);
    // Nor does the shell keep anything of it.
    expect(discarded()).toEqual(jobs());
    expect(statusLabel()).toBe("Idle");
    expect(statusMessage()).toBe("File encryption cancelled.");
    expect(logLines()[0]).toBe("INFO File encryption cancelled.");
    expect(screen.queryByRole("progressbar")).toBeNull();
    expect(resultName()).toBeNull();
    expect(actionButton()).toBeEnabled();
  });

  it("let the shell drop a result the module no longer shows", async () => {
    const { user } = renderWorkspace();
    shell.chosen = [{ handle, name: "a.txt", size: 3, type: "text/plain" }];
    const cases = [
      { module: "ENCRYPT FILE", waitMs: 800, again: "ENCRYPT ANOTHER" },
      { module: "DECRYPT FILE", waitMs: 850, again: "DECRYPT ANOTHER" },
    ] as const;
    for (const { module, waitMs, again } of cases) {
      const before = discarded().length;
      const dropped = () => discarded().slice(before);
      await choose(user, module, reported("a.txt", 3));
      await run(user, waitMs);
      expect(dropped()).toEqual([]);
      // A new file taken.
      fireEvent.drop(screen.getByTestId("drop-zone"), {
        dataTransfer: { files: [new File(["b"], "b.txt")] },
      });
      expect(dropped()).toHaveLength(1);
      // A new run, and another.
      await run(user, waitMs);
      expect(dropped()).toHaveLength(1);
      await run(user, waitMs);
      expect(dropped()).toHaveLength(2);
      // Another file to work on; a reset with no result has nothing to drop.
      await user.click(screen.getByRole("button", { name: again }));
      await user.click(screen.getByRole("button", { name: "RESET" }));
      expect(dropped()).toEqual(jobs().slice(-3));
    }
  });
  it("answer the shell's question before a close while a result was never saved, and save each as its button would", async () => {
    const { user } = renderWorkspace();
    const question = () => window.harborShell!.closeQuestion!();
    expect(question()).toBeNull();
    shell.chosen = [{ handle, name: "a.txt", size: 3, type: "text/plain" }];
    await choose(user, "ENCRYPT FILE", reported("a.txt", 3));
    await run(user, 800);
    expect(question()).toEqual({
      title: "Save the file before closing?",
      detail:
        "The encrypted or decrypted file has not been saved yet. If you close without saving it, it is lost.",
      save: "Save",
      discard: "Close without saving",
      cancel: "Cancel",
    });
    shell.jobEnd = { state: "done", size: 3, name: "report.pdf", type: "application/pdf" };
    await choose(user, "DECRYPT FILE", reported("a.txt", 3));
    await run(user, 850);
    await user.click(screen.getByRole("button", { name: "ES" }));
    // Each result counts, whichever module shows it.
    expect(question()).toEqual({
      title: "¿Guardar los archivos antes de cerrar?",
      detail:
        "2 archivos cifrados o descifrados aún no se han guardado. Si cierras sin guardarlos, se perderán.",
      save: "Guardar",
      discard: "Cerrar sin guardar",
      cancel: "Cancelar",
    });

    await window.harborShell!.saveUnsaved!();
    const [sealed, opened] = jobs();
    expect(bodies(`/native/job/${sealed}/save`)).toEqual([{ name: "a.txt.hcipher" }]);
    expect(bodies(`/native/job/${opened}/save`)).toEqual([{ name: "report.pdf" }]);
    expect(question()).toBeNull();
  });
});

/** Items the shell holds, each under a handle of its own: files, or folders when so named. */
function held(...names: string[]): ShellFile[] {
  return names.map((name, i) => ({
    handle: (i + 1).toString(16).padStart(32, "a"),
    name,
    size: 1024 * (i + 1),
    type: name.includes(".") ? "application/octet-stream" : "inode/directory",
    folder: !name.includes("."),
  }));
}

const chosenNames = () =>
  screen.queryAllByTestId("chosen-file-name").map((name) => name.textContent);
const resultNames = () => screen.queryAllByTestId("result-name").map((name) => name.textContent);
const resultFailures = () =>
  screen.queryAllByTestId("result-failure").map((failure) => failure.textContent);
/** The job that worked on `handle`, by the order in which the page polled jobs. */
const jobOf = (handle: string) =>
  jobs()[
    shell
      .jobsAsked("seal")
      .concat(shell.jobsAsked("open"))
      .findIndex((asked) => asked.handle === handle)
  ]!;

/** Chooses several files in a module's input; the shell's latest dialog holds `items`. */
async function chooseSeveral(user: User, module: keyof typeof chooserLabels, items: ShellFile[]) {
  shell.chosen = items;
  await openModule(user, module);
  const asked = shell.sent("/native/chosen").length;
  fireEvent.change(screen.getByLabelText(chooserLabels[module]), {
    target: { files: items.map((item) => reported(item.name, item.size)) },
  });
  await settle(() => shell.sent("/native/chosen").length === asked + items.length);
  await letRealTimePass(10);
  await user.clear(passwordField());
  await user.type(passwordField(), "pw");
}

describe("several files in the window", () => {
  it("list the files with their total size, then seal and open each by its handle, a failed file in its own row", async () => {
    const { user } = renderWorkspace();
    const files = held("a.txt", "b.txt", "c.txt");
    await chooseSeveral(user, "ENCRYPT FILE", files);
    expect(chosenNames()).toEqual(["a.txt", "b.txt", "c.txt"]);
    expect(screen.getByTestId("chosen-file-detail")).toHaveTextContent(
      "3 files | Total size: 6.0 KB",
    );
    expect(screen.queryByRole("button", { name: "REMOVE FILES" })).not.toBeNull();
    await user.click(screen.getByRole("button", { name: "ES" }));
    expect(screen.getByTestId("chosen-file-detail")).toHaveTextContent(
      "3 archivos | Tamaño total: 6.0 KB",
    );
    expect(screen.queryByRole("button", { name: "ELIMINAR ARCHIVOS" })).not.toBeNull();
    await user.click(screen.getByRole("button", { name: "EN" }));

    shell.jobEndsByHandle.set(files[1]!.handle, { state: "failed", message: "Input/output error" });
    await user.click(actionButton());
    // Every job starts at once: the shell queues them.
    await settle(() => shell.jobsAsked("seal").length === 3);
    await advance(800);
    await settle(() => !busy());
    expect(shell.jobsAsked("seal")).toEqual(
      files.map(({ handle }) => ({ handle, password: "pw" })),
    );
    expect(shell.sent("/native/upload")).toEqual([]);
    expect(resultNames()).toEqual(["a.txt.hcipher", "b.txt", "c.txt.hcipher"]);
    expect(resultFailures()).toEqual(["File encryption failed: Input/output error"]);
    expect(statusLabel()).toBe("Operational Error");
    expect(statusMessage()).toBe("File encryption failed: Input/output error");
    expect(logLines().slice(0, 6)).toEqual([
      'SUCCESS File "c.txt" encrypted successfully into "c.txt.hcipher".',
      "ERROR File encryption error: Input/output error",
      'SUCCESS File "a.txt" encrypted successfully into "a.txt.hcipher".',
      'INFO Starting compression and encryption of "c.txt"...',
      'INFO Starting compression and encryption of "b.txt"...',
      'INFO Starting compression and encryption of "a.txt"...',
    ]);
    // The failed job leaves nothing with the shell; the others wait to be saved.
    expect(discarded()).toEqual([jobOf(files[1]!.handle)]);

    // Opened, a wrong container fails its own row and the others restore.
    const containers = held("a.txt.hcipher", "wrong.hcipher", "c.txt.hcipher");
    const wrong = failureMessage("containerOpenFailed");
    shell.jobEnd = { state: "done", size: 5, name: "restored.txt", type: "text/plain" };
    shell.jobEndsByHandle.clear();
    shell.jobEndsByHandle.set(containers[1]!.handle, { state: "failed", message: wrong });
    await chooseSeveral(user, "DECRYPT FILE", containers);
    await run(user, 850);
    expect(resultNames()).toEqual(["restored.txt", "wrong.hcipher", "restored.txt"]);
    expect(resultFailures()).toEqual([
      "Incorrect password or corrupt container. Metadata could not be recovered.",
    ]);
    expect(statusLabel()).toBe("Operational Error");
    expect(logLines().slice(0, 3)).toEqual([
      'SUCCESS Container "c.txt.hcipher" decrypted successfully. Original file: "restored.txt"',
      `ERROR File decryption error: ${wrong}`,
      'SUCCESS Container "a.txt.hcipher" decrypted successfully. Original file: "restored.txt"',
    ]);
  });

  it("save every result with DOWNLOAD ALL, and count them all in the close question", async () => {
    const { user } = renderWorkspace();
    const files = held("a.txt", "b.txt", "c.txt");
    await chooseSeveral(user, "ENCRYPT FILE", files);
    await run(user, 800);
    expect(screen.queryByRole("button", { name: "DOWNLOAD ALL" })).not.toBeNull();
    await user.click(screen.getByRole("button", { name: "ES" }));
    expect(screen.queryByRole("button", { name: "DESCARGAR TODO" })).not.toBeNull();
    expect(window.harborShell!.closeQuestion!()).toMatchObject({
      title: "¿Guardar los archivos antes de cerrar?",
      detail:
        "3 archivos cifrados o descifrados aún no se han guardado. Si cierras sin guardarlos, se perderán.",
    });
    await user.click(screen.getByRole("button", { name: "EN" }));

    // One saved by its own button, which its row's name describes, then all of them.
    const rowSaves = screen.getAllByRole("button", { name: "DOWNLOAD CONTAINER" });
    rowSaves.forEach((button, i) =>
      expect(button).toHaveAccessibleDescription(`${files[i]!.name}.hcipher`),
    );
    await user.click(rowSaves[1]!);
    await settle(() => shell.sent("/native/job/").some(({ address }) => address.endsWith("/save")));
    expect(window.harborShell!.closeQuestion!()).toMatchObject({
      detail: expect.stringMatching(/^2 encrypted or decrypted files/),
    });
    await user.click(screen.getByRole("button", { name: "DOWNLOAD ALL" }));
    await settle(() => logLines()[0] === "INFO Download started for file: c.txt.hcipher");
    const saves = files.map(
      ({ handle, name }) => bodies(`/native/job/${jobOf(handle)}/save`).length && name,
    );
    expect(saves).toEqual(["a.txt", "b.txt", "c.txt"]);
    expect(files.map(({ handle }) => bodies(`/native/job/${jobOf(handle)}/save`))).toEqual([
      [{ name: "a.txt.hcipher" }],
      [{ name: "b.txt.hcipher" }, { name: "b.txt.hcipher" }],
      [{ name: "c.txt.hcipher" }],
    ]);
    expect(window.harborShell!.closeQuestion!()).toBeNull();
  });

  it("start every job at once but ask after only as many as the shell runs, in order", async () => {
    vi.spyOn(navigator, "hardwareConcurrency", "get").mockReturnValue(2);
    const { user } = renderWorkspace();
    const files = held("a.txt", "b.txt", "c.txt", "d.txt", "e.txt");
    await chooseSeveral(user, "ENCRYPT FILE", files);
    shell.jobEnd = null;
    await user.click(actionButton());
    await advance(800);
    await settle(() => shell.jobsAsked("seal").length === files.length);
    await advance(600);
    // The shell queues the rest behind the first two; asking after them would only cost requests.
    expect(jobs()).toEqual(files.slice(0, 2).map(({ handle }) => jobOf(handle)));

    shell.jobEnd = { state: "done", size: 1234 };
    await advance(150);
    await settle(() => !busy());
    expect(resultNames()).toEqual(files.map(({ name }) => `${name}.hcipher`));
    expect(jobs()).toHaveLength(files.length);
  });

  it("follow the whole batch's bytes on one bar, and stop every job with Cancel", async () => {
    const { user } = renderWorkspace();
    const size = 64 * MiB;
    const files = held("a.mkv", "b.mkv").map((file) => ({ ...file, size }));
    await chooseSeveral(user, "ENCRYPT FILE", files);
    shell.jobEnd = null;
    shell.running = { done: size / 2, total: size };
    shell.jobEndsByHandle.set(files[0]!.handle, { state: "done", size: size + 80 });
    await user.click(actionButton());
    await advance(150);
    // One file done, the other half way: three quarters of the batch.
    await settle(() => screen.queryByRole("progressbar")?.getAttribute("aria-valuenow") === "75");
    expect(screen.getByRole("progressbar")).toHaveAccessibleName("Encrypting");

    await user.click(cancelButton()!);
    await advance(800);
    await settle(() => !busy());
    expect(shell.sent(`/native/job/${jobOf(files[1]!.handle)}/cancel`)).toHaveLength(1);
    // Nothing of the batch stays with the shell, the finished file's result neither.
    expect(discarded().sort()).toEqual([...jobs()].sort());
    expect(statusLabel()).toBe("Idle");
    expect(logLines()[0]).toBe("INFO File encryption cancelled.");
    expect(resultNames()).toEqual([]);
    expect(screen.queryByRole("progressbar")).toBeNull();
  });
});

describe("folders in the window", () => {
  it("choose a folder by the link under the encryption zone, seal it and name what it left out", async () => {
    const { user } = renderWorkspace();
    const [album] = held("Album");
    await openModule(user, "ENCRYPT FILE");
    await user.click(screen.getByRole("button", { name: "ES" }));
    expect(screen.queryByRole("button", { name: "o elige una carpeta" })).not.toBeNull();
    await user.click(screen.getByRole("button", { name: "EN" }));

    // A cancelled dialog changes nothing.
    await user.click(screen.getByRole("button", { name: "or choose a folder" }));
    await settle(() => shell.sent("/native/choose-folder").length === 1);
    await letRealTimePass(10);
    expect(chosenName()).toBeNull();
    expect(shell.sent("/native/choose-folder")[0]).toEqual({
      method: "POST",
      address: "/native/choose-folder",
      body: null,
    });

    shell.folderChoice = album!;
    await user.click(screen.getByRole("button", { name: "or choose a folder" }));
    await settle(() => chosenName() === "Album");
    expect(logLines()[0]).toBe("INFO File selected: Album (1.0 KB)");
    await user.type(passwordField(), "pw");
    shell.jobEnd = { state: "done", size: 2048, left_out: ["Album/link", "Album/pipe"] };
    await run(user, 800);
    expect(shell.jobsAsked("seal")).toEqual([{ handle: album!.handle, password: "pw" }]);
    expect(resultNames()).toEqual(["Album.hcipher"]);
    expect(logLines().slice(0, 2)).toEqual([
      'INFO Left out of "Album" (links and special files): Album/link, Album/pipe',
      'SUCCESS File "Album" encrypted successfully into "Album.hcipher".',
    ]);
    await user.click(screen.getByRole("button", { name: "DOWNLOAD CONTAINER" }));
    await settle(() => bodies(`/native/job/${jobs()[0]}/save`).length === 1);
    expect(bodies(`/native/job/${jobs()[0]}/save`)).toEqual([{ name: "Album.hcipher" }]);

    // The decryption module offers no folder dialog.
    await openModule(user, "DECRYPT FILE");
    expect(screen.queryByRole("button", { name: "or choose a folder" })).toBeNull();
  });

  it("save a restored folder with DOWNLOAD FOLDER, and refuse a folder to decrypt as a file that is no container", async () => {
    const { user } = renderWorkspace();
    shell.jobEnd = {
      state: "done",
      size: 4096,
      name: "Album",
      type: "application/x-tar",
      folder: true,
    };
    const [container] = held("Album.tar.hcipher");
    await chooseSeveral(user, "DECRYPT FILE", [container!]);
    await run(user, 850);
    expect(resultNames()).toEqual(["Album"]);
    expect(screen.queryByRole("button", { name: "DOWNLOAD FILE" })).toBeNull();
    await user.click(screen.getByRole("button", { name: "ES" }));
    expect(screen.queryByRole("button", { name: "DESCARGAR CARPETA" })).not.toBeNull();
    await user.click(screen.getByRole("button", { name: "EN" }));
    await user.click(screen.getByRole("button", { name: "DOWNLOAD FOLDER" }));
    await settle(() => logLines()[0] === "INFO Download started for file: Album");
    expect(bodies(`/native/job/${jobs()[0]}/save`)).toEqual([{ name: "Album" }]);

    // A folder in the decryption module: its row fails as a file that is no container, unasked.
    const [folder, other] = held("Photos", "b.hcipher");
    // Dropped together on the window while the decryption module is on screen.
    shell.offer({ event: "files", via: "drop", module: "file-encrypt", files: [folder, other] });
    await settle(() => chosenNames().join() === "Photos,b.hcipher");
    await run(user, 850);
    const notContainer = failureMessage("badSignature");
    expect(shell.jobsAsked("open").map(({ handle }) => handle)).toEqual([
      container!.handle,
      other!.handle,
    ]);
    expect(resultNames()).toEqual(["Photos", "Album"]);
    expect(logLines().slice(0, 2)).toEqual([
      'SUCCESS Container "b.hcipher" decrypted successfully. Original file: "Album"',
      `ERROR File decryption error: ${notContainer}`,
    ]);
  });
});

describe("file modules in a browser", () => {
  it("never ask the shell: the page's engine seals and opens, and nothing can be cancelled", async () => {
    page.inWindow = false;
    const downloads = recordDownloads();
    const { user } = renderWorkspace();
    await choose(user, "ENCRYPT FILE", new File([bytes(100)], "note.txt"));
    await user.click(actionButton());
    expect(cancelButton()).toBeNull();
    await advance(800);
    await settle(() => !busy());
    await user.click(screen.getByRole("button", { name: "DOWNLOAD CONTAINER" }));
    const container = new File([downloads.started[0]!.blob], "note.txt.hcipher");
    await choose(user, "DECRYPT FILE", container);
    await run(user, 850);
    expect(resultName()).toBe("note.txt");
    expect(shell.requests.filter((request) => request.address.startsWith("/native/"))).toEqual([]);
  });
});

/** Runs a text module on `input` and presses its copy button once the result shows. */
async function copyResult(user: User, module: "decrypt" | "encrypt", input: string) {
  const [entry, field, action, result, copy] =
    module === "decrypt"
      ? [
          "DECRYPT TEXT",
          "CIPHERTEXT TO DECRYPT",
          "DECRYPT CONTENT",
          "decrypted-output",
          "COPY PLAINTEXT",
        ]
      : [
          "ENCRYPT TEXT",
          "PLAINTEXT TO ENCRYPT",
          "ENCRYPT CONTENT",
          "encrypted-output",
          "COPY CIPHERTEXT",
        ];
  await openModule(user, entry);
  await user.click(screen.getByLabelText(field));
  await user.paste(input);
  await user.type(screen.getByLabelText("PROTECTION PASSWORD"), "clave");
  await user.click(screen.getByRole("button", { name: action }));
  await advance(600);
  await settle(() => screen.queryByTestId(result) !== null);
  await user.click(screen.getByRole("button", { name: copy }));
  return screen.getByTestId(result).textContent!;
}

describe("copies", () => {
  it("copies a decrypted text through the shell in the window only, and an armoured block never", async () => {
    const secret = "Contraseña del muelle: 4-B\n  sin espacios  ";
    const cases = [
      {
        inWindow: true,
        module: "decrypt",
        viaShell: true,
        log: "Decrypted text copied to clipboard.",
      },
      {
        inWindow: false,
        module: "decrypt",
        viaShell: false,
        log: "Decrypted text copied to clipboard.",
      },
      {
        inWindow: true,
        module: "encrypt",
        viaShell: false,
        log: "Ciphertext copied to clipboard.",
      },
      {
        inWindow: false,
        module: "encrypt",
        viaShell: false,
        log: "Ciphertext copied to clipboard.",
      },
    ] as const;
    for (const { inWindow, module, viaShell, log } of cases) {
      page.inWindow = inWindow;
      shell = installFakeShell();
      const { user, unmount } = renderWorkspace();
      const input = module === "decrypt" ? nodeEncryptTextBlock(secret, "clave") : secret;
      const copied = await copyResult(user, module, input);
      const label = `${module} ${inWindow ? "in the window" : "in a browser"}`;

      if (viaShell) {
        await settle(() => shell.sent("/native/clipboard").length > 0);
        expect([label, shell.sent("/native/clipboard")]).toEqual([
          label,
          [{ method: "POST", address: "/native/clipboard", body: secret }],
        ]);
        expect([label, await navigator.clipboard.readText()]).toEqual([label, ""]);
      } else {
        expect([label, await navigator.clipboard.readText()]).toEqual([label, copied]);
        expect([label, shell.sent("/native/clipboard")]).toEqual([label, []]);
      }
      expect([label, logLines()[0]]).toEqual([label, `INFO ${log}`]);
      unmount();
    }
  });
});
