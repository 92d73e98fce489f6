// @vitest-environment jsdom
import { screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import {
  advance,
  installBlobReading,
  logLines,
  openModule,
  recordDownloads,
  renderWorkspace,
  settle,
  statusLabel,
  statusMessage,
} from "./testing/harness";
import { nodeDecryptTextBlock } from "../../tests/vectors/nodeCipher";

beforeEach(installBlobReading);

const header = () => within(screen.getByRole("main")).getByRole("heading", { level: 1 });

describe("fresh start", () => {
  it("shows the text-encryption module in English, idle, with the start-up entry", () => {
    renderWorkspace();
    expect(header()).toHaveTextContent("ENCRYPT TEXT");
    expect(screen.getByRole("button", { name: "ENCRYPT TEXT" })).toHaveAttribute(
      "aria-current",
      "page",
    );
    expect(screen.getByRole("button", { name: "EN" })).toHaveAttribute("aria-pressed", "true");
    expect(statusLabel()).toBe("Idle");
    expect(statusMessage()).toBe("Ready to process secure operations.");
    expect(logLines()).toEqual(["INFO Harbor Cipher cryptographic engine initialized locally."]);
  });
});

describe("start after the system ended the page", () => {
  afterEach(() => window.history.replaceState(null, "", "/"));

  it("keeps a notice in the current language until dismissed, logs it once and drops the marker", async () => {
    window.history.replaceState({ kept: true }, "", "/index.html?restarted&lang=x#top");
    const { user, unmount } = renderWorkspace();
    const notice = () => screen.queryByRole("alert");
    expect(notice()).toHaveTextContent(
      "Page restarted" +
        "The page was restarted because it ran out of memory or other resources. Files already saved were not affected.",
    );
    expect(logLines()).toEqual([
      "INFO Page restarted: the previous page ran out of memory or other resources. Files already saved were not affected.",
      "INFO Harbor Cipher cryptographic engine initialized locally.",
    ]);
    expect(window.location.pathname + window.location.search + window.location.hash).toBe(
      "/index.html?lang=x#top",
    );
    expect(window.history.state).toEqual({ kept: true });
    expect(statusLabel()).toBe("Idle");

    await advance(60_000);
    await user.click(screen.getByRole("button", { name: "ES" }));
    expect(notice()).toHaveTextContent(
      "Página reiniciada" +
        "La página se reinició porque se quedó sin memoria u otros recursos. Los archivos ya guardados no se vieron afectados.",
    );
    await user.click(within(notice()!).getByRole("button", { name: "CERRAR" }));
    expect(notice()).toBeNull();
    expect(logLines()).toHaveLength(2);

    // A reload of the address as it now stands starts plainly.
    unmount();
    renderWorkspace();
    expect(notice()).toBeNull();
    expect(logLines()).toEqual(["INFO Harbor Cipher cryptographic engine initialized locally."]);
  });
});

describe("navigation", () => {
  it("shows each module's title, subtitle and header actions", async () => {
    const { user } = renderWorkspace();
    const cases: Array<[string, string, string, string[]]> = [
      [
        "DECRYPT TEXT",
        "DECRYPT TEXT",
        "Restore your plaintext using your protection password.",
        ["IMPORT .TXT", "CLEAR"],
      ],
      [
        "ENCRYPT FILE",
        "ENCRYPT FILE",
        "Protect any file type inside a secure cryptographically authenticated container (.hcipher).",
        ["RESET"],
      ],
      [
        "DECRYPT FILE",
        "DECRYPT FILE",
        "Restore original files from secure .hcipher containers.",
        ["RESET"],
      ],
      [
        "CRYPTOGRAPHIC AUDIT",
        "CRYPTOGRAPHIC AUDIT",
        "Real-time engine logs and structural specifications of the local zero-knowledge environment.",
        [],
      ],
      [
        "ENCRYPT TEXT",
        "ENCRYPT TEXT",
        "Secure your private text, passwords, or notes using AES-256-GCM.",
        ["CLEAR ALL"],
      ],
    ];
    for (const [entry, title, subtitle, actions] of cases) {
      await openModule(user, entry);
      const panelHeader = header().closest("header")!;
      expect(header()).toHaveTextContent(title);
      expect(panelHeader).toHaveTextContent(subtitle);
      expect(
        within(panelHeader)
          .queryAllByRole("button")
          .map((button) => button.textContent),
      ).toEqual(actions);
    }
    // The audit module has no credentials panel and no privacy badge.
    await openModule(user, "CRYPTOGRAPHIC AUDIT");
    expect(screen.queryByLabelText("PROTECTION PASSWORD")).toBeNull();
    expect(screen.queryByText("100% PRIVACY GUARANTEED")).toBeNull();
  });

  it("keeps every module's password and visibility apart across switches", async () => {
    const { user } = renderWorkspace();
    const password = () => screen.getByLabelText("PROTECTION PASSWORD");
    await user.type(password(), "text secret");
    await user.click(screen.getByRole("button", { name: "Show password" }));
    expect(password()).toHaveAttribute("type", "text");
    for (const module of ["DECRYPT TEXT", "ENCRYPT FILE", "DECRYPT FILE"]) {
      await openModule(user, module);
      expect(password()).toHaveValue("");
      expect(password()).toHaveAttribute("type", "password");
    }
    await openModule(user, "ENCRYPT TEXT");
    expect(password()).toHaveValue("text secret");
    expect(password()).toHaveAttribute("type", "text");
  });
});

describe("language switch", () => {
  it("changes catalogue and inline texts while status and log texts stay English", async () => {
    const { user } = renderWorkspace();
    await user.click(screen.getByRole("button", { name: "ES" }));
    expect(header()).toHaveTextContent("CIFRAR TEXTO");
    expect(screen.getByLabelText("TEXTO PLANO A CIFRAR")).toHaveAttribute(
      "placeholder",
      "Escribe tu mensaje confidencial aquí...",
    );
    expect(screen.getByLabelText("CONTRASEÑA DE PROTECCIÓN")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "CIFRAR CONTENIDO" })).toBeDisabled();
    expect(screen.getByTestId("character-count")).toHaveTextContent("Caracteres: 0");
    expect(screen.getByRole("button", { name: "AUDITORÍA CRIPTOGRÁFICA" })).toBeInTheDocument();
    expect(statusLabel()).toBe("Inactivo");
    expect(statusMessage()).toBe("Ready to process secure operations.");
    expect(logLines()).toEqual(["INFO Harbor Cipher cryptographic engine initialized locally."]);
    expect(document.documentElement.lang).not.toBe("en");
  });

  it("clears the log in the language of the moment, without translating it later", async () => {
    const { user } = renderWorkspace();
    await user.click(screen.getByRole("button", { name: "ES" }));
    await user.click(screen.getByRole("button", { name: "LIMPIAR" }));
    expect(logLines()).toEqual(["INFO Registro de actividad limpiado localmente."]);
    await user.click(screen.getByRole("button", { name: "EN" }));
    expect(logLines()).toEqual(["INFO Registro de actividad limpiado localmente."]);
    await user.click(
      within(screen.getByRole("region", { name: "Engine Logs Console" })).getByText("CLEAR"),
    );
    expect(logLines()).toEqual(["INFO Activity log cleared locally."]);
  });
});

describe("saving the block", () => {
  it("downloads the block's exact bytes as harbor-cipher-secure-block.txt and notifies for 4000 ms", async () => {
    const downloads = recordDownloads();
    const { user } = renderWorkspace();
    await user.click(screen.getByRole("button", { name: "ES" }));
    await user.type(screen.getByLabelText("TEXTO PLANO A CIFRAR"), "ñandú");
    await user.type(screen.getByLabelText("CONTRASEÑA DE PROTECCIÓN"), "pw");
    await user.click(screen.getByRole("button", { name: "CIFRAR CONTENIDO" }));
    await advance(600);
    await settle(() => screen.queryByTestId("encrypted-output") !== null);
    const block = screen.getByTestId("encrypted-output").textContent!;

    await user.click(screen.getByRole("button", { name: "DESCARGAR .TXT" }));
    expect(downloads.started).toHaveLength(1);
    const [saved] = downloads.started;
    expect(saved!.name).toBe("harbor-cipher-secure-block.txt");
    expect(saved!.blob.type).toBe("text/plain;charset=utf-8");
    const bytes = new Uint8Array(await saved!.blob.arrayBuffer());
    expect(Buffer.from(bytes).equals(Buffer.from(block, "utf8"))).toBe(true);
    expect(nodeDecryptTextBlock(Buffer.from(bytes).toString("utf8"), "pw")).toBe("ñandú");
    expect(downloads.liveAddresses()).toBe(0);
    expect(logLines()[0]).toBe("INFO Download started for file: harbor-cipher-secure-block.txt");
    expect(statusLabel()).toBe("Cifrado Seguro");

    expect(screen.getByRole("status")).toHaveTextContent(
      "Descarga iniciada: harbor-cipher-secure-block.txt",
    );
    await advance(3900);
    expect(screen.queryByRole("status")).not.toBeNull();
    await advance(200);
    expect(screen.queryByRole("status")).toBeNull();
  });
});

describe("privacy dialog", () => {
  it("opens from the footer and closes only by its two controls", async () => {
    const { user } = renderWorkspace();
    const open = () => user.click(screen.getByRole("button", { name: "PRIVACY POLICY" }));
    await open();
    const dialog = screen.getByRole("dialog", { name: "Privacy Policy" });
    expect(dialog).toHaveTextContent("1. 100% Local Execution");
    await user.click(dialog.parentElement!);
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).not.toBeNull();
    await user.click(within(dialog).getByRole("button", { name: "CLOSE" }));
    expect(screen.queryByRole("dialog")).toBeNull();

    await user.click(screen.getByRole("button", { name: "ES" }));
    await user.click(screen.getByRole("button", { name: "POLÍTICA DE PRIVACIDAD" }));
    expect(screen.getByRole("dialog")).toHaveTextContent("1. Ejecución 100% Local");
    await user.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Cerrar" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
