// @vitest-environment jsdom
import "@testing-library/jest-dom/vitest";
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { catalogues, type LanguageCode } from "../catalogue";
import { AuditSideBlocks } from "./AuditSideBlocks";
import { AuditView } from "./AuditView";

afterEach(cleanup);

function renderAudit(language: LanguageCode) {
  return render(
    <>
      <AuditView t={catalogues[language]} />
      <AuditSideBlocks t={catalogues[language]} />
    </>,
  );
}

const cases: Array<[LanguageCode, string[], string[], string]> = [
  [
    "en",
    [
      "ALGORITHM & MODE",
      "KEY DERIVATION FUNCTION",
      "ZERO-KNOWLEDGE SANDBOX",
      "FILE CONTAINER FORMAT (.HCIPHER)",
    ],
    [
      "AES-GCM-256 using a 256-bit key.",
      "PBKDF2-HMAC-SHA256 with 100,000 iterations.",
      "Zero-Server Philosophy.",
      "Binary Packaging with Metadata.",
    ],
    "W3C SPECIFICATIONS",
  ],
  [
    "es",
    [
      "ALGORITMO Y MODO",
      "FUNCIÓN DE DERIVACIÓN DE CLAVE",
      "SANDBOX DE CONOCIMIENTO CERO",
      "FORMATO DEL CONTENEDOR DE ARCHIVO (.HCIPHER)",
    ],
    [
      "AES-GCM-256 usando una clave de 256 bits.",
      "PBKDF2-HMAC-SHA256 con 100,000 iteraciones.",
      "Filosofía de Servidor Cero.",
      "Empaquetado Binario con Metadatos.",
    ],
    "ESPECIFICACIONES W3C",
  ],
];

describe("audit view", () => {
  it.each(cases)(
    "in %s: card titles upper-cased, lead lines a bold term then plain text",
    (language, titles, leads, blurbLabel) => {
      renderAudit(language);
      const cards = screen.getAllByTestId("audit-card");
      expect(cards.map((card) => card.querySelector("h3")!.textContent)).toEqual(titles);
      const leadLines = cards.map((card) => card.querySelectorAll("p")[0]!);
      expect(leadLines.map((line) => line.textContent)).toEqual(leads);
      // The bold run is the term alone for the first two cards and the whole line for the others.
      expect(leadLines.map((line) => line.querySelector("b")!.textContent)).toEqual([
        "AES-GCM-256",
        "PBKDF2-HMAC-SHA256",
        leads[2],
        leads[3],
      ]);
      expect(screen.getByRole("heading", { level: 2, name: blurbLabel })).toBeInTheDocument();
    },
  );

  it("shows no text of the other language", () => {
    const english = renderAudit("en").container.textContent!;
    cleanup();
    const spanish = renderAudit("es").container.textContent!;
    const sentences = (text: string) =>
      text.split(/(?<=[.:!?])\s*/).filter((sentence) => sentence.length > 30);
    for (const sentence of sentences(english)) expect(spanish).not.toContain(sentence);
    for (const sentence of sentences(spanish)) expect(english).not.toContain(sentence);
  });
});
