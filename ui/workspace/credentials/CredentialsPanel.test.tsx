// @vitest-environment jsdom
import { screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { advance, logLines, openModule, renderWorkspace, settle } from "../testing/harness";

const password = () => screen.getByLabelText(/PROTECTION PASSWORD|CONTRASEÑA DE PROTECCIÓN/);
const meter = () => screen.queryByTestId("strength-meter");
const litSegments = () => meter()!.querySelectorAll('[data-lit="true"]').length;

describe("strength meter", () => {
  it("follows the password's score with its word, colour, lit segments and feedback", async () => {
    const { user } = renderWorkspace();
    expect(meter()).toBeNull();
    const cases: Array<[string, string, string, number, string]> = [
      [
        "a",
        "TOO WEAK",
        "text-red-400",
        0,
        "Vulnerable password. Combine uppercase, numbers, and symbols.",
      ],
      [
        "abcdefgh",
        "WEAK",
        "text-red-400",
        1,
        "Use both uppercase and lowercase letters. Add numbers. Add special characters (#, $, %, etc.).",
      ],
      [
        "abcdefghijkl",
        "MEDIUM",
        "text-amber-400",
        2,
        "Moderate strength. Adding special characters or greater length will increase security.",
      ],
      ["Abcdefgh1!", "STRONG", "text-cyan-400", 3, "Highly secure password for daily use."],
      [
        "Abcdefghij1!",
        "VERY STRONG",
        "text-cyan-300",
        4,
        "Excellent level of corporate security! Complies with military AES-256 standards.",
      ],
    ];
    for (const [typed, word, colour, lit, feedback] of cases) {
      await user.clear(password());
      await user.type(password(), typed);
      const shown = screen.getByTestId("strength-word");
      expect(shown).toHaveTextContent(word);
      expect(shown).toHaveClass(colour);
      expect(litSegments()).toBe(lit);
      expect(meter()).toHaveTextContent(feedback);
    }
    await user.clear(password());
    expect(meter()).toBeNull();
  });

  it("reads the word in Spanish, accents kept, while the feedback stays English", async () => {
    const { user } = renderWorkspace();
    await user.click(screen.getByRole("button", { name: "ES" }));
    await user.type(password(), "a");
    expect(screen.getByTestId("strength-word")).toHaveTextContent("MUY DÉBIL");
    expect(meter()).toHaveTextContent("FUERZA DE LA CONTRASEÑA:");
    expect(meter()).toHaveTextContent(
      "Vulnerable password. Combine uppercase, numbers, and symbols.",
    );
  });

  it("is absent, with the generator, from the decryption modules", async () => {
    const { user } = renderWorkspace();
    for (const module of ["DECRYPT TEXT", "DECRYPT FILE"]) {
      await openModule(user, module);
      await user.type(password(), "a");
      expect(meter()).toBeNull();
      expect(screen.queryByRole("button", { name: "GENERATE PASSWORD" })).toBeNull();
      expect(screen.getByRole("button", { name: "Show password" })).toBeInTheDocument();
    }
  });
});

describe("generated password", () => {
  it("shows in plain text and stays so after a reset empties the field", async () => {
    const { user } = renderWorkspace();
    await openModule(user, "ENCRYPT FILE");
    await user.click(screen.getByRole("button", { name: "GENERATE PASSWORD" }));
    expect(password()).toHaveAttribute("type", "text");
    expect((password() as HTMLInputElement).value).toHaveLength(16);
    expect(meter()).not.toBeNull();
    expect(logLines()[0]).toBe("INFO Secure password auto-generated for file encryption.");

    await user.click(within(screen.getByRole("main")).getByRole("button", { name: "RESET" }));
    expect(password()).toHaveValue("");
    expect(password()).toHaveAttribute("type", "text");
    expect(logLines()[0]).toBe("INFO File encryption form reset.");

    await openModule(user, "ENCRYPT TEXT");
    expect(password()).toHaveValue("");
    expect(password()).toHaveAttribute("type", "password");
  });
});

describe("action button", () => {
  it("stays busy across module switches until its operation ends", async () => {
    const { user } = renderWorkspace();
    await user.type(screen.getByLabelText("PLAINTEXT TO ENCRYPT"), "hello");
    await user.type(password(), "pw");
    await user.click(screen.getByRole("button", { name: "ENCRYPT CONTENT" }));

    await openModule(user, "DECRYPT TEXT");
    expect(screen.getByRole("button", { name: "DECRYPT CONTENT" })).toBeDisabled();
    await openModule(user, "ENCRYPT TEXT");
    const busy = screen.getByRole("button", { name: "ENCRYPTING..." });
    expect(busy).toBeDisabled();
    expect(busy.querySelector("svg")).toHaveClass("lucide-refresh-cw");
    expect(busy.querySelector("svg")).toHaveAttribute("data-decoration", "spin");

    await advance(600);
    await settle(() => screen.queryByRole("button", { name: "ENCRYPT CONTENT" }) !== null);
    expect(screen.getByRole("button", { name: "ENCRYPT CONTENT" })).toBeEnabled();
  });

  it("shows each file module's captions from the table and is disabled without a file", async () => {
    const { user } = renderWorkspace();
    const cases: Array<[string, string, string]> = [
      ["ENCRYPT FILE", "ENCRYPT & DOWNLOAD", "lucide-shield"],
      ["DECRYPT FILE", "DECRYPT & DOWNLOAD", "lucide-file-key"],
    ];
    for (const [module, caption, glyph] of cases) {
      await openModule(user, module);
      await user.type(password(), "pw");
      const button = screen.getByRole("button", { name: caption });
      expect(button).toBeDisabled();
      expect(button.querySelector("svg")).toHaveClass(glyph);
    }
  });
});
