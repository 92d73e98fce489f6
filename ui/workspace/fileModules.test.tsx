// @vitest-environment jsdom
import { fireEvent, screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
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
import { nodeOpenContainer, nodeWriteContainer } from "../../tests/vectors/nodeCipher";
import { formatKilobytes } from "../presentation/catalogue";
import {
  failureMessage,
  HEADER_LENGTH,
  METADATA_LENGTH_BYTES,
  TAG_LENGTH,
  VERSION_OFFSET,
} from "../engine";

beforeEach(installBlobReading);

type User = ReturnType<typeof renderWorkspace>["user"];

const zone = () => screen.getByTestId("drop-zone");
const chosenName = () => screen.queryByTestId("chosen-file-name")?.textContent ?? null;
const chosenNames = () =>
  screen.queryAllByTestId("chosen-file-name").map((name) => name.textContent);
const chosenDetail = () => screen.queryByTestId("chosen-file-detail")?.textContent ?? null;
const resultName = () => screen.queryByTestId("result-name")?.textContent ?? null;
const resultDetail = () => screen.queryByTestId("result-detail")?.textContent ?? null;
const passwordField = () =>
  screen.getByLabelText(/^(PROTECTION PASSWORD|CONTRASEÑA DE PROTECCIÓN)$/);
const encryptButton = () =>
  screen.getByRole("button", { name: /ENCRYPT & DOWNLOAD|PROCESSING\.\.\./ });
const decryptButton = () =>
  screen.getByRole("button", { name: /DECRYPT & DOWNLOAD|PROCESSING\.\.\./ });
const headerReset = () =>
  within(screen.getByRole("heading", { level: 1 }).closest("header")!).getByRole("button");

/** A drop on the zone; true when the platform's own handling was left on. */
function drop(files: File[]): boolean {
  return fireEvent.drop(zone(), { dataTransfer: { files } });
}

function bytes(length: number): Uint8Array<ArrayBuffer> {
  return Uint8Array.from({ length }, (_, i) => (i * 7 + 3) % 256);
}

async function blobBytes(blob: Blob): Promise<Buffer> {
  return Buffer.from(await blob.arrayBuffer());
}

/** Presses the action button and lets the wait and the real key derivation run to the end. */
async function run(user: User, button: HTMLElement, waitMs: number) {
  await user.click(button);
  await advance(waitMs);
  await settle(() => screen.queryByRole("button", { name: /^(PROCESSING|PROCESANDO)/ }) === null);
}

async function chooseContainer(user: User, container: Uint8Array, name: string, password: string) {
  await openModule(user, "DECRYPT FILE");
  await user.upload(
    screen.getByLabelText("SELECT CRYPT FILE (.HCIPHER)"),
    new File([new Uint8Array(container)], name),
  );
  await user.clear(passwordField());
  await user.type(passwordField(), password);
}

describe("file encryption", () => {
  it("seals a chosen file into a container that Node's crypto opens, saved only on request and as often as asked", async () => {
    const downloads = recordDownloads();
    const { user } = renderWorkspace();
    const content = bytes(1536);
    await openModule(user, "ENCRYPT FILE");
    expect(encryptButton()).toBeDisabled();
    const chooser = screen.getByLabelText("SELECT A FILE TO ENCRYPT") as HTMLInputElement;
    await user.upload(chooser, new File([content], "photo.png", { type: "image/png" }));
    expect(chosenName()).toBe("photo.png");
    // Emptied once taken, so that choosing the same file again is noticed.
    expect(chooser.value).toBe("");
    expect(chosenDetail()).toBe("Size: 1.5 KB | Type: image/png");
    expect(logLines()[0]).toBe("INFO File selected: photo.png (1.5 KB)");
    expect(encryptButton()).toBeDisabled();
    await user.type(passwordField(), "harbour key");
    expect(encryptButton()).toBeEnabled();

    await user.click(encryptButton());
    expect(encryptButton()).toHaveTextContent("PROCESSING...");
    expect(encryptButton()).toBeDisabled();
    expect(encryptButton().querySelector("svg")).toHaveAttribute("data-decoration", "spin");
    expect(statusLabel()).toBe("Idle");
    expect(logLines()[0]).toBe('INFO Starting compression and encryption of "photo.png"...');
    // Nothing is sealed before the module's 800 ms have run.
    await letRealTimePass(300);
    await advance(799);
    expect(resultName()).toBeNull();
    await advance(1);
    await settle(() => resultName() !== null);

    expect(resultName()).toBe("photo.png.hcipher");
    const panel = screen.getByRole("region", { name: "File Encryption Successful" });
    expect(panel).toHaveTextContent(
      "Your file has been transformed into a highly protected encrypted container:",
    );
    expect(statusLabel()).toBe("Secure Encryption");
    expect(statusMessage()).toBe(
      "File encrypted successfully. Use the Download Container button to save it.",
    );
    expect(logLines()[0]).toBe(
      'SUCCESS File "photo.png" encrypted successfully into "photo.png.hcipher".',
    );
    expect(encryptButton()).toHaveTextContent("ENCRYPT & DOWNLOAD");
    expect(downloads.started).toHaveLength(0);

    const save = within(panel).getByRole("button", { name: "DOWNLOAD CONTAINER" });
    await user.click(save);
    await user.click(save);
    await settle(() => logLines()[1] === "INFO Download started for file: photo.png.hcipher");
    expect(downloads.started.map((download) => download.name)).toEqual([
      "photo.png.hcipher",
      "photo.png.hcipher",
    ]);
    expect(logLines().slice(0, 2)).toEqual([
      "INFO Download started for file: photo.png.hcipher",
      "INFO Download started for file: photo.png.hcipher",
    ]);
    const container = await blobBytes(downloads.started[0]!.blob);
    expect(downloads.started[0]!.blob.type).toBe("application/octet-stream");
    const metadata = '{"name":"photo.png","type":"image/png"}';
    expect(container).toHaveLength(
      HEADER_LENGTH + METADATA_LENGTH_BYTES + metadata.length + content.length + TAG_LENGTH,
    );
    const opened = nodeOpenContainer(container, "harbour key");
    expect(opened.metadataJson).toBe(metadata);
    expect(opened.content.equals(content)).toBe(true);
    expect(resultName()).toBe("photo.png.hcipher");
  });

  it("reports a file that cannot be read whole with the module's failure text, keeping file and password", async () => {
    const { user } = renderWorkspace();
    await openModule(user, "ENCRYPT FILE");
    // A file that shrank on disk after it was chosen.
    const shrunk = new File(["abc"], "notes.txt", { type: "text/plain" });
    Object.defineProperty(shrunk, "size", { value: 4096 });
    drop([shrunk]);
    await user.type(passwordField(), "pw");
    await run(user, encryptButton(), 800);

    expect(statusLabel()).toBe("Operational Error");
    expect(statusMessage()).toBe(
      "File encryption failed: The file changed while it was being read.",
    );
    expect(logLines()[0]).toBe(
      "ERROR File encryption error: The file changed while it was being read.",
    );
    expect(resultName()).toBeNull();
    expect(chosenName()).toBe("notes.txt");
    expect(passwordField()).toHaveValue("pw");
    expect(encryptButton()).toBeEnabled();
  });
});

describe("drop zones", () => {
  it("accept drags, take every dropped file, listed with their total size, and ignore drops without files", async () => {
    const { user } = renderWorkspace();
    const cases = [
      {
        module: "ENCRYPT FILE",
        log: "File selected for encryption: ",
        detail: "Size: 0.0 KB | Type: text/plain",
      },
      {
        module: "DECRYPT FILE",
        log: "File loaded for decryption: ",
        detail: "Size: 0.0 KB | Harbor Cipher Container",
      },
    ];
    for (const { module, log, detail } of cases) {
      await openModule(user, module);
      expect(fireEvent.dragEnter(zone())).toBe(false);
      expect(fireEvent.dragOver(zone())).toBe(false);
      const logged = logLines().length;
      const first = new File(["first"], "first.txt", { type: "text/plain" });
      const others = [
        new File([bytes(1536)], "second.png"),
        new File([bytes(512)], "third.hcipher"),
      ];
      expect(drop([first, ...others])).toBe(false);
      expect(chosenNames()).toEqual(["first.txt", "second.png", "third.hcipher"]);
      expect(chosenDetail()).toBe("3 files | Total size: 2.0 KB");
      expect(logLines().slice(0, 4)).toEqual([
        `INFO ${log}third.hcipher (0.5 KB)`,
        `INFO ${log}second.png (1.5 KB)`,
        `INFO ${log}first.txt (0.0 KB)`,
        logLines()[3],
      ]);
      expect(logLines().length).toBe(logged + 3);

      // One file alone is shown as it always was.
      expect(drop([first])).toBe(false);
      expect(chosenNames()).toEqual(["first.txt"]);
      expect(chosenDetail()).toBe(detail);
      expect(logLines().length).toBe(logged + 4);

      expect(drop([])).toBe(false);
      expect(fireEvent.drop(zone())).toBe(false);
      expect(chosenNames()).toEqual(["first.txt"]);
      expect(logLines().length).toBe(logged + 4);
      expect(statusLabel()).toBe("Idle");
    }
  });

  it("open the chooser on a click, but not from the remove button, which resets the module", async () => {
    const { user } = renderWorkspace();
    const cases = [
      { module: "ENCRYPT FILE", chooser: "SELECT A FILE TO ENCRYPT", reset: "File encryption" },
      { module: "DECRYPT FILE", chooser: "SELECT CRYPT FILE (.HCIPHER)", reset: "File decryption" },
    ];
    for (const { module, chooser, reset } of cases) {
      await openModule(user, module);
      const opened = vi.spyOn(screen.getByLabelText(chooser) as HTMLInputElement, "click");
      await user.click(within(zone()).getByText(/^Drag/));
      expect(opened).toHaveBeenCalledTimes(1);
      zone().focus();
      await user.keyboard("{Enter}");
      expect(opened).toHaveBeenCalledTimes(2);

      drop([new File(["x"], "chosen.bin")]);
      await user.type(passwordField(), "pw");
      await user.click(screen.getByRole("button", { name: "REMOVE FILE" }));
      expect(opened).toHaveBeenCalledTimes(2);
      expect(chosenName()).toBeNull();
      expect(passwordField()).toHaveValue("");
      expect(logLines()[0]).toBe(`INFO ${reset} form reset.`);
      expect(statusLabel()).toBe("Idle");
    }
  });
});

describe("module state", () => {
  it("a new file removes the result and keeps the password and status; a reset keeps the status message", async () => {
    const { user } = renderWorkspace();
    await openModule(user, "ENCRYPT FILE");
    drop([new File([bytes(10)], "first.bin")]);
    await user.type(passwordField(), "kept");
    await run(user, encryptButton(), 800);
    expect(resultName()).toBe("first.bin.hcipher");

    drop([new File([bytes(20)], "second.bin")]);
    expect(resultName()).toBeNull();
    expect(chosenName()).toBe("second.bin");
    expect(passwordField()).toHaveValue("kept");
    expect(statusLabel()).toBe("Secure Encryption");
    expect(encryptButton()).toBeEnabled();

    // The file stays chosen after an operation and can be sealed again.
    await run(user, encryptButton(), 800);
    expect(resultName()).toBe("second.bin.hcipher");
    await user.click(screen.getByRole("button", { name: "ENCRYPT ANOTHER" }));
    expect([resultName(), chosenName()]).toEqual([null, null]);
    expect(passwordField()).toHaveValue("");
    expect(statusLabel()).toBe("Idle");
    expect(statusMessage()).toBe(
      "File encrypted successfully. Use the Download Container button to save it.",
    );
    expect(logLines()[0]).toBe("INFO File encryption form reset.");
  });

  it("an operation still delivers its result after a reset and a new file, working on what it started with", async () => {
    const { user } = renderWorkspace();
    const original = bytes(300);
    const container = nodeWriteContainer(
      original,
      '{"name":"original.dat","type":"application/x-data"}',
      "pw",
    );
    const cases = [
      {
        start: async () => {
          await openModule(user, "ENCRYPT FILE");
          drop([new File([original], "original.dat")]);
          await user.type(passwordField(), "pw");
          return encryptButton();
        },
        waitMs: 800,
        result: "original.dat.hcipher",
        reset: "INFO File encryption form reset.",
      },
      {
        start: async () => {
          await chooseContainer(user, container, "original.hcipher", "pw");
          return decryptButton();
        },
        waitMs: 850,
        result: "original.dat",
        reset: "INFO File decryption form reset.",
      },
    ];
    for (const { start, waitMs, result, reset } of cases) {
      await user.click(await start());
      await user.click(headerReset());
      expect(logLines()[0]).toBe(reset);
      drop([new File(["new"], "later.txt")]);
      await advance(waitMs);
      await settle(() => resultName() !== null);
      expect(resultName()).toBe(result);
      expect(chosenName()).toBe("later.txt");
      expect(passwordField()).toHaveValue("");
      expect(statusLabel()).toBe("Secure Encryption");
    }
  });
});

describe("file decryption", () => {
  it("restores a container written by Node's crypto and saves it under its stored name, byte for byte", async () => {
    const downloads = recordDownloads();
    const { user } = renderWorkspace();
    const content = bytes(2816);
    const container = nodeWriteContainer(
      content,
      '{"name":"Fotografía \\"final\\".PNG","type":"Image/PNG"}',
      "pässwörd 🔑",
    );
    await chooseContainer(user, container, "photo.png.hcipher", "pässwörd 🔑");
    expect(logLines()[0]).toBe(
      `INFO Loaded .hcipher container: photo.png.hcipher (${(container.length / 1024).toFixed(1)} KB)`,
    );
    await user.click(decryptButton());
    expect(logLines()[0]).toBe(
      'INFO Opening secure container and deriving keys for "photo.png.hcipher"...',
    );
    await letRealTimePass(300);
    await advance(849);
    expect(resultName()).toBeNull();
    await advance(1);
    await settle(() => resultName() !== null);

    expect(resultName()).toBe('Fotografía "final".PNG');
    expect(resultDetail()).toBe("Type: Image/PNG | Original size: 2.8 KB");
    expect(statusMessage()).toBe(
      "Container decrypted successfully. Use the Download File button to save it.",
    );
    expect(logLines()[0]).toBe(
      'SUCCESS Container "photo.png.hcipher" decrypted successfully. Original file: "Fotografía "final".PNG"',
    );
    await user.click(screen.getByRole("button", { name: "DOWNLOAD FILE" }));
    await user.click(screen.getByRole("button", { name: "DOWNLOAD FILE" }));
    expect(downloads.started.map((download) => download.name)).toEqual([
      'Fotografía "final".PNG',
      'Fotografía "final".PNG',
    ]);
    const saved = downloads.started[1]!.blob;
    expect(saved.type).toBe("application/octet-stream");
    expect((await blobBytes(saved)).equals(content)).toBe(true);

    await user.click(screen.getByRole("button", { name: "DECRYPT ANOTHER" }));
    expect([resultName(), chosenName()]).toEqual([null, null]);
    expect(logLines()[0]).toBe("INFO File decryption form reset.");
  });

  it("shows a hostile stored name and type as they will be saved, and saves plain bytes under that name", async () => {
    const downloads = recordDownloads();
    const { user } = renderWorkspace();
    const page = new TextEncoder().encode("<script>parent.postMessage('ran', '*')</script>");
    // Shown as stored, the override would read "invoice_2024hs.pdf".
    const container = nodeWriteContainer(
      page,
      '{"name":"invoice_2024\u202efdp.sh","type":"text/html\u202e\u009b"}',
      "pw",
    );
    await chooseContainer(user, container, "q3.hcipher", "pw");
    await run(user, decryptButton(), 850);
    expect(resultName()).toBe("invoice_2024_fdp.sh");
    expect(resultDetail()).toBe("Type: text/html__ | Original size: 0.0 KB");
    expect(logLines()[0]).toBe(
      'SUCCESS Container "q3.hcipher" decrypted successfully. Original file: "invoice_2024_fdp.sh"',
    );

    await user.click(screen.getByRole("button", { name: "DOWNLOAD FILE" }));
    const [saved] = downloads.started;
    expect(saved!.name).toBe("invoice_2024_fdp.sh");
    expect(saved!.blob.type).toBe("application/octet-stream");
    expect((await blobBytes(saved!.blob)).equals(page)).toBe(true);
    expect(logLines()[0]).toBe("INFO Download started for file: invoice_2024_fdp.sh");
    expect(screen.getByRole("status")).toHaveTextContent("Descarga iniciada: invoice_2024_fdp.sh");
  });

  it("shows a missing stored name or type as empty and offers the container's name for saving", async () => {
    const downloads = recordDownloads();
    const { user } = renderWorkspace();
    const cases = [
      {
        metadata: '{"type":"text/plain"}',
        container: "notes.hcipher",
        shownName: "",
        detail: "Type: text/plain | Original size: 0.0 KB",
        original: 'name not stored, offered as "notes"',
        saved: "notes",
      },
      {
        metadata: '{"name":"","type":"text/plain"}',
        container: "blank.hcipher",
        shownName: "download",
        detail: "Type: text/plain | Original size: 0.0 KB",
        original: '"download"',
        saved: "download",
      },
      {
        metadata: '{"name":"x.txt"}',
        container: "x.hcipher",
        shownName: "x.txt",
        detail: "Type:  | Original size: 0.0 KB",
        original: '"x.txt"',
        saved: "x.txt",
      },
      {
        metadata: "[]",
        container: ".hcipher",
        shownName: "",
        detail: "Type:  | Original size: 0.0 KB",
        original: 'name not stored, offered as "restored-file"',
        saved: "restored-file",
      },
    ];
    for (const { metadata, container, shownName, detail, original, saved } of cases) {
      await chooseContainer(user, nodeWriteContainer(bytes(5), metadata, "pw"), container, "pw");
      await run(user, decryptButton(), 850);
      expect(resultName()).toBe(shownName);
      expect(resultDetail()).toBe(detail);
      expect(logLines()[0]).toBe(
        `SUCCESS Container "${container}" decrypted successfully. Original file: ${original}`,
      );
      await user.click(screen.getByRole("button", { name: "DOWNLOAD FILE" }));
      expect(downloads.started.at(-1)!.name).toBe(saved);
      expect((await blobBytes(downloads.started.at(-1)!.blob)).equals(bytes(5))).toBe(true);
    }
  });

  it("reports wrong passwords and files that are not whole containers alike, keeping file and password", async () => {
    const downloads = recordDownloads();
    const { user } = renderWorkspace();
    const good = nodeWriteContainer(bytes(64), '{"name":"a.bin","type":"x/y"}', "right");
    const versionTwo = Buffer.from(good);
    versionTwo[VERSION_OFFSET] = 2;
    const cases: Array<[string, Uint8Array, string, string]> = [
      ["wrong password", good, "wrong", failureMessage("containerOpenFailed")],
      [
        "truncated",
        good.subarray(0, good.length - 1),
        "right",
        failureMessage("containerOpenFailed"),
      ],
      [
        "not a container",
        Buffer.from("Dear harbour master, the tide is high tonight."),
        "right",
        failureMessage("badSignature"),
      ],
      ["too small", good.subarray(0, HEADER_LENGTH - 1), "right", failureMessage("tooSmall")],
      ["version 2", versionTwo, "right", failureMessage("unsupportedVersion", 2)],
    ];
    // A result from before disappears when the next attempt starts.
    await chooseContainer(user, good, "a.bin.hcipher", "right");
    await run(user, decryptButton(), 850);
    expect(resultName()).toBe("a.bin");

    for (const [name, container, password, engineMessage] of cases) {
      await chooseContainer(user, container, `${name}.hcipher`, password);
      await run(user, decryptButton(), 850);
      expect(statusLabel()).toBe("Operational Error");
      expect(statusMessage()).toBe(
        "Incorrect password or corrupt container. Metadata could not be recovered.",
      );
      expect(logLines()[0]).toBe("ERROR File decryption error: " + engineMessage);
      expect(resultName()).toBeNull();
      expect(chosenName()).toBe(`${name}.hcipher`);
      expect(passwordField()).toHaveValue(password);
      expect(decryptButton()).toBeEnabled();
    }
    expect(downloads.started).toHaveLength(0);
  });
});

describe("texts in both languages", () => {
  it("draw the zones, detail lines, panels and captions in the current language", async () => {
    const { user } = renderWorkspace();
    const container = nodeWriteContainer(bytes(100), '{"name":"n.txt","type":"text/plain"}', "pw");
    await openModule(user, "ENCRYPT FILE");
    drop([new File([bytes(256)], "untyped")]);
    await user.type(passwordField(), "pw");
    await run(user, encryptButton(), 800);
    await chooseContainer(user, container, "n.hcipher", "pw");
    await run(user, decryptButton(), 850);

    const cases = [
      {
        language: "EN",
        encrypt: {
          label: "SELECT A FILE TO ENCRYPT",
          detail: "Size: 0.3 KB | Type: Binary",
          texts: ["REMOVE FILE", "File Encryption Successful", "DOWNLOAD CONTAINER"],
          buttons: ["RESET", "ENCRYPT ANOTHER", "ENCRYPT & DOWNLOAD"],
        },
        decrypt: {
          label: "SELECT CRYPT FILE (.HCIPHER)",
          detail: `Size: ${(container.length / 1024).toFixed(1)} KB | Harbor Cipher Container`,
          result: "Type: text/plain | Original size: 0.1 KB",
          texts: ["Your original file has been fully restored:", "File Decryption Successful"],
          buttons: ["RESET", "DOWNLOAD FILE", "DECRYPT ANOTHER", "DECRYPT & DOWNLOAD"],
        },
        empty: [
          "Drag and drop your file here",
          "or click to securely browse your files",
          "100% IN-BROWSER PROCESSING (NO NETWORK)",
          "Drag your .hcipher file here",
          "or click to browse the encrypted container",
          "SECURE METADATA INTEGRITY DETECTION",
        ],
      },
      {
        language: "ES",
        encrypt: {
          label: "SELECCIONA UN ARCHIVO A CIFRAR",
          detail: "Tamaño: 0.3 KB | Tipo: Binary",
          texts: ["ELIMINAR ARCHIVO", "Cifrado de Archivo Exitoso", "DESCARGAR CONTENEDOR"],
          buttons: ["REINICIAR", "CIFRAR OTRO", "CIFRAR Y DESCARGAR"],
        },
        decrypt: {
          label: "SELECCIONA EL ARCHIVO CIFRADO (.HCIPHER)",
          detail: `Tamaño: ${(container.length / 1024).toFixed(1)} KB | Contenedor Harbor Cipher`,
          result: "Tipo: text/plain | Tamaño original: 0.1 KB",
          texts: ["Tu archivo original ha sido completamente restaurado:", "ELIMINAR ARCHIVO"],
          buttons: ["REINICIAR", "DESCARGAR ARCHIVO", "DESCIFRAR OTRO", "DESCIFRAR Y DESCARGAR"],
        },
        empty: [
          "Arrastra y suelta tu archivo aquí",
          "o haz clic para explorar tus archivos de forma segura",
          "PROCESAMIENTO 100% EN EL NAVEGADOR (SIN RED)",
          "Arrastra tu archivo .hcipher aquí",
          "o haz clic para buscar el contenedor cifrado",
          "DETECCIÓN SEGURA DE INTEGRIDAD DE METADATOS",
        ],
      },
    ];
    const main = () => within(screen.getByRole("main"));
    for (const { language, encrypt, decrypt } of cases) {
      await user.click(screen.getByRole("button", { name: language }));
      for (const [module, shown] of [
        [language === "EN" ? "ENCRYPT FILE" : "CIFRAR ARCHIVO", encrypt],
        [language === "EN" ? "DECRYPT FILE" : "DESCIFRAR ARCHIVO", decrypt],
      ] as const) {
        await openModule(user, module);
        expect(screen.getByLabelText(shown.label)).toHaveAttribute("type", "file");
        expect(chosenDetail()).toBe(shown.detail);
        if ("result" in shown) expect(resultDetail()).toBe(shown.result);
        for (const text of shown.texts) expect(main().getByText(text)).toBeInTheDocument();
        for (const button of shown.buttons)
          expect(main().getByRole("button", { name: button })).toBeInTheDocument();
      }
    }
    // Emptied zones, in both languages; the log stays English.
    for (const { language, empty } of cases) {
      await user.click(screen.getByRole("button", { name: language }));
      const shown: string[] = [];
      for (const module of language === "EN"
        ? ["ENCRYPT FILE", "DECRYPT FILE"]
        : ["CIFRAR ARCHIVO", "DESCIFRAR ARCHIVO"]) {
        await openModule(user, module);
        await user.click(headerReset());
        shown.push(...Array.from(zone().querySelectorAll("p, span"), (node) => node.textContent!));
      }
      expect(shown).toEqual(empty);
    }
    expect(logLines()[0]).toBe("INFO File decryption form reset.");
  });
});

describe("several files in a browser", () => {
  it("are sealed one after another into containers Node's crypto opens, saved all at once, and opened each in its own row", async () => {
    const downloads = recordDownloads();
    const { user } = renderWorkspace();
    await openModule(user, "ENCRYPT FILE");
    const contents = [bytes(100), bytes(2000)];
    // As the input reports them, whatever its filter.
    const chosen = [
      new File([contents[0]!], "a.bin"),
      new File([contents[1]!], "b.png", { type: "image/png" }),
    ];
    fireEvent.change(screen.getByLabelText("SELECT A FILE TO ENCRYPT"), {
      target: { files: chosen },
    });
    await user.type(passwordField(), "harbour key");
    await run(user, encryptButton(), 800);
    const names = () => screen.queryAllByTestId("result-name").map((name) => name.textContent);
    expect(names()).toEqual(["a.bin.hcipher", "b.png.hcipher"]);
    expect(statusLabel()).toBe("Secure Encryption");

    await user.click(screen.getByRole("button", { name: "DOWNLOAD ALL" }));
    await settle(() => downloads.started.length === 2);
    expect(downloads.started.map(({ name }) => name)).toEqual(["a.bin.hcipher", "b.png.hcipher"]);
    const containers = await Promise.all(downloads.started.map(({ blob }) => blobBytes(blob)));
    // Each row tells its container's size.
    expect(screen.getAllByTestId("result-detail").map((detail) => detail.textContent)).toEqual(
      containers.map(({ length }) => `Size: ${formatKilobytes(length)} KB`),
    );
    const opened = containers.map((container) => nodeOpenContainer(container, "harbour key"));
    expect(opened.map(({ metadataJson }) => metadataJson)).toEqual([
      '{"name":"a.bin","type":"application/octet-stream"}',
      '{"name":"b.png","type":"image/png"}',
    ]);
    expect(opened.map(({ content }) => content.equals(contents.shift()!))).toEqual([true, true]);

    // Opened with one that is no container among them: that one fails alone.
    await openModule(user, "DECRYPT FILE");
    fireEvent.change(screen.getByLabelText("SELECT CRYPT FILE (.HCIPHER)"), {
      target: {
        files: [
          new File([new Uint8Array(containers[0]!)], "a.bin.hcipher"),
          new File([bytes(200)], "notes.hcipher"),
          new File([new Uint8Array(containers[1]!)], "b.png.hcipher"),
        ],
      },
    });
    await user.type(passwordField(), "harbour key");
    await run(user, decryptButton(), 850);
    expect(names()).toEqual(["a.bin", "notes.hcipher", "b.png"]);
    expect(screen.getAllByTestId("result-failure").map((failure) => failure.textContent)).toEqual([
      "Incorrect password or corrupt container. Metadata could not be recovered.",
    ]);
    expect(statusLabel()).toBe("Operational Error");
    expect(logLines()[1]).toBe(`ERROR File decryption error: ${failureMessage("badSignature")}`);
  });
});
