// @vitest-environment jsdom
import { screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import {
  advance,
  installBlobReading,
  letRealTimePass,
  logLines,
  openModule,
  renderWorkspace,
  settle,
  statusLabel,
  statusMessage,
} from "./testing/harness";
import { nodeDecryptTextBlock, nodeEncryptTextBlock } from "../../tests/vectors/nodeCipher";
import { failureMessage } from "../engine";

beforeEach(installBlobReading);

const plaintextField = () => screen.getByLabelText("PLAINTEXT TO ENCRYPT");
const ciphertextField = () => screen.getByLabelText("CIPHERTEXT TO DECRYPT");
const passwordField = () => screen.getByLabelText("PROTECTION PASSWORD");
const encryptButton = () =>
  screen.getByRole("button", { name: /ENCRYPT CONTENT|ENCRYPTING\.\.\./ });
const decryptButton = () => screen.getByRole("button", { name: /DECRYPT CONTENT|VERIFYING\.\.\./ });
const encryptedOutput = () => screen.queryByTestId("encrypted-output")?.textContent ?? null;
const decryptedOutput = () => screen.queryByTestId("decrypted-output")?.textContent ?? null;

describe("text encryption", () => {
  it("encrypts into a block that Node's crypto opens, with busy state and status", async () => {
    const { user } = renderWorkspace();
    const text = "  Línea uno\nline two 😀  ";
    await user.click(plaintextField());
    await user.paste(text);
    await user.type(passwordField(), "pw");
    expect(encryptButton()).toBeEnabled();

    await user.click(encryptButton());
    expect(encryptButton()).toBeDisabled();
    expect(encryptButton()).toHaveTextContent("ENCRYPTING...");
    expect(encryptButton().querySelector("svg")).toHaveAttribute("data-decoration", "spin");
    expect(statusLabel()).toBe("Idle");
    // The engine is not called before the module's 600 ms wait has run.
    await letRealTimePass(300);
    await advance(599);
    expect(encryptedOutput()).toBeNull();

    await advance(1);
    await settle(() => encryptedOutput() !== null);

    const block = encryptedOutput()!;
    expect(nodeDecryptTextBlock(block, "pw")).toBe(text);
    expect(block).toHaveLength(243 + 2 * Buffer.byteLength(text, "utf8"));
    expect(statusLabel()).toBe("Secure Encryption");
    expect(statusMessage()).toBe(
      "Text encrypted successfully. The block is mathematically armored.",
    );
    expect(logLines()[0]).toBe("SUCCESS Text encrypted successfully using AES-256-GCM.");
    expect(encryptButton()).toHaveTextContent("ENCRYPT CONTENT");
    expect(encryptButton()).toBeEnabled();
  });

  it("runs on Enter in the password field as its button would, and not while it cannot", async () => {
    const { user } = renderWorkspace();
    await user.type(passwordField(), "pw{Enter}");
    expect(encryptButton()).toHaveTextContent("ENCRYPT CONTENT");
    await user.type(plaintextField(), "tide tables");
    await user.type(passwordField(), "{Enter}");
    expect(encryptButton()).toHaveTextContent("ENCRYPTING...");
    await letRealTimePass(300);
    await advance(600);
    await settle(() => encryptedOutput() !== null);
    expect(nodeDecryptTextBlock(encryptedOutput()!, "pw")).toBe("tide tables");
  });

  it("keeps the action button disabled for blank text or an empty password", async () => {
    const { user } = renderWorkspace();
    await user.type(plaintextField(), "  {Enter}  ");
    await user.type(passwordField(), "pw");
    expect(encryptButton()).toBeDisabled();
    await user.type(plaintextField(), "x");
    await user.clear(passwordField());
    expect(encryptButton()).toBeDisabled();
    // A password of spaces is a password.
    await user.type(passwordField(), "   ");
    expect(encryptButton()).toBeEnabled();
  });

  it("works on the text as it was at the press, and a reset meanwhile does not stop delivery", async () => {
    const { user } = renderWorkspace();
    await user.type(plaintextField(), "original");
    await user.type(passwordField(), "pw");
    await user.click(encryptButton());
    await user.type(plaintextField(), " edited");
    await user.click(screen.getByRole("button", { name: "CLEAR ALL" }));

    expect(plaintextField()).toHaveValue("");
    expect(passwordField()).toHaveValue("");
    expect(logLines()[0]).toBe("INFO Text encryption form reset.");
    expect(encryptButton()).toHaveTextContent("ENCRYPTING...");

    await advance(600);
    await settle(() => encryptedOutput() !== null);
    expect(nodeDecryptTextBlock(encryptedOutput()!, "pw")).toBe("original");
    expect(statusLabel()).toBe("Secure Encryption");
    expect(encryptButton()).toHaveTextContent("ENCRYPT CONTENT");
  });

  it("counts characters in UTF-16 code units", async () => {
    const { user } = renderWorkspace();
    const cases: Array<[string, string]> = [
      ["héllo", "Characters: 5"],
      ["😀", "Characters: 2"],
      ["", "Characters: 0"],
    ];
    for (const [text, shown] of cases) {
      await user.clear(plaintextField());
      if (text) {
        await user.click(plaintextField());
        await user.paste(text);
      }
      expect(screen.getByTestId("character-count")).toHaveTextContent(shown);
    }
  });
});

describe("copying results", () => {
  it("writes the block, shows the feedback for 2000 ms and logs every press", async () => {
    const { user } = renderWorkspace();
    await user.type(plaintextField(), "secret");
    await user.type(passwordField(), "pw");
    await user.click(encryptButton());
    await advance(600);
    await settle(() => encryptedOutput() !== null);

    await user.click(screen.getByRole("button", { name: "COPY CIPHERTEXT" }));
    expect(await navigator.clipboard.readText()).toBe(encryptedOutput());
    expect(screen.getByRole("button", { name: "COPIED!" })).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "COPIED!" }));
    expect(logLines().slice(0, 2)).toEqual([
      "INFO Ciphertext copied to clipboard.",
      "INFO Ciphertext copied to clipboard.",
    ]);
    await advance(2000);
    expect(screen.getByRole("button", { name: "COPY CIPHERTEXT" })).toBeInTheDocument();
  });
});

describe("text decryption", () => {
  it("restores a block written by Node's crypto, and copies the restored text", async () => {
    const { user } = renderWorkspace();
    const text = "Hola, ¿qué tal?\n\tfin";
    await openModule(user, "DECRYPT TEXT");
    await user.click(ciphertextField());
    await user.paste(nodeEncryptTextBlock(text, "clave"));
    await user.type(passwordField(), "clave");
    await user.click(decryptButton());
    expect(decryptButton()).toHaveTextContent("VERIFYING...");
    await advance(600);
    await settle(() => decryptedOutput() !== null);

    expect(decryptedOutput()).toBe(text);
    expect(statusLabel()).toBe("Secure Encryption");
    expect(statusMessage()).toBe("Text decrypted and restored successfully. Integrity guaranteed.");
    expect(logLines()[0]).toBe("SUCCESS Text ciphertext decrypted and validated successfully.");

    await user.click(screen.getByRole("button", { name: "COPY PLAINTEXT" }));
    expect(await navigator.clipboard.readText()).toBe(text);
    expect(logLines()[0]).toBe("INFO Decrypted text copied to clipboard.");
  });

  it("hides the previous result at once and reports a wrong password or a damaged block alike", async () => {
    const { user } = renderWorkspace();
    const block = nodeEncryptTextBlock("first", "right");
    await openModule(user, "DECRYPT TEXT");
    await user.click(ciphertextField());
    await user.paste(block);
    await user.type(passwordField(), "right");
    await user.click(decryptButton());
    await advance(600);
    await settle(() => decryptedOutput() !== null);

    const cases: Array<[string, string, string]> = [
      [block, "wrong", failureMessage("textOpenFailed")],
      ["not a block", "right", failureMessage("notABlock")],
      [block.replace("\n\n", "\n"), "right", failureMessage("missingMetadata")],
    ];
    for (const [input, password, engineMessage] of cases) {
      await user.clear(ciphertextField());
      await user.click(ciphertextField());
      await user.paste(input);
      await user.clear(passwordField());
      await user.type(passwordField(), password);
      await user.click(decryptButton());
      expect(decryptedOutput()).toBeNull();
      await advance(600);
      await settle(() => logLines()[0]!.startsWith("ERROR"));
      expect(statusLabel()).toBe("Operational Error");
      expect(statusMessage()).toBe(
        "Decryption failed. Verify that the password is correct and the block is complete.",
      );
      expect(logLines()[0]).toBe("ERROR Error decrypting text: " + engineMessage);
      expect(decryptButton()).toHaveTextContent("DECRYPT CONTENT");
    }

    // A reset turns the badge idle while the failure text stays.
    await user.click(within(screen.getByRole("main")).getByRole("button", { name: "CLEAR" }));
    expect(statusLabel()).toBe("Idle");
    expect(statusMessage()).toBe(
      "Decryption failed. Verify that the password is correct and the block is complete.",
    );
    expect(ciphertextField()).toHaveValue("");
  });

  it("imports a .txt file, replacing the field; the same file loads twice and an empty one is ignored", async () => {
    const { user } = renderWorkspace();
    await openModule(user, "DECRYPT TEXT");
    const chooser = screen.getByTestId("ciphertext-chooser") as HTMLInputElement;
    await user.type(ciphertextField(), "old");
    const blockFile = new File(["-----BEGIN block text"], "block.txt", { type: "text/plain" });

    await user.upload(chooser, blockFile);
    await settle(() => (ciphertextField() as HTMLTextAreaElement).value !== "old");
    expect(ciphertextField()).toHaveValue("-----BEGIN block text");
    expect(chooser.value).toBe("");
    await user.clear(ciphertextField());
    await user.upload(chooser, blockFile);
    await settle(() => (ciphertextField() as HTMLTextAreaElement).value !== "");
    expect(logLines().slice(0, 2)).toEqual([
      "INFO Ciphertext loaded from file: block.txt",
      "INFO Ciphertext loaded from file: block.txt",
    ]);

    await user.upload(chooser, new File([], "empty.txt", { type: "text/plain" }));
    await settle(() => true);
    expect(ciphertextField()).toHaveValue("-----BEGIN block text");
    expect(logLines()[0]).toBe("INFO Ciphertext loaded from file: block.txt");
    expect(statusLabel()).toBe("Idle");
  });
});

describe("operations of two modules", () => {
  it("overlap, each delivering into its own module while another is shown", async () => {
    const { user } = renderWorkspace();
    await user.type(plaintextField(), "from encrypt");
    await user.type(passwordField(), "one");
    await user.click(encryptButton());

    await openModule(user, "DECRYPT TEXT");
    expect(passwordField()).toHaveValue("");
    await user.click(ciphertextField());
    await user.paste(nodeEncryptTextBlock("from decrypt", "two"));
    await user.type(passwordField(), "two");
    await user.click(decryptButton());

    await openModule(user, "ENCRYPT FILE");
    await advance(600);
    await settle(() => logLines().filter((line) => line.startsWith("SUCCESS")).length === 2);
    expect(logLines().slice(0, 2).sort()).toEqual([
      "SUCCESS Text ciphertext decrypted and validated successfully.",
      "SUCCESS Text encrypted successfully using AES-256-GCM.",
    ]);

    await openModule(user, "ENCRYPT TEXT");
    expect(nodeDecryptTextBlock(encryptedOutput()!, "one")).toBe("from encrypt");
    expect(passwordField()).toHaveValue("one");
    await openModule(user, "DECRYPT TEXT");
    expect(decryptedOutput()).toBe("from decrypt");
    expect(within(screen.getByRole("main")).getByText("DECRYPT CONTENT")).toBeInTheDocument();
  });
});
