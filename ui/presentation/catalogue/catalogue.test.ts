import { describe, expect, it } from "vitest";
import { en } from "./en";
import { es } from "./es";
import { forTable, inLanguage, languageOf, stringTables } from "./language";
import type { StringTable } from "./StringTable";

describe("string tables", () => {
  it("define the same keys in the same order, none empty", () => {
    expect(Object.keys(es)).toEqual(Object.keys(en));
    for (const table of [en, es]) {
      for (const [key, text] of Object.entries(table)) {
        expect(text.trim(), key).not.toBe("");
      }
    }
  });

  it("hold the exact texts for a sample of keys in both languages", () => {
    const samples: Array<[keyof StringTable, string, string]> = [
      ["secureModules", "Secure Modules", "Módulos Seguros"],
      ["localW3c", "Local (W3C)", "Local (W3C)"],
      ["copied", "Copied!", "¡Copiado!"],
      ["copiedLabel", "COPIED!", "¡COPIADO!"],
      ["btnEncrypt", "ENCRYPT & DOWNLOAD", "CIFRAR Y DESCARGAR"],
      ["techTitle", "CRYPTOGRAPHIC AUDIT & SPECS", "AUDITORÍA Y ESPECIFICACIONES CRIPTOGRÁFICAS"],
      [
        "statusReady",
        "Ready to process secure operations.",
        "Listo para procesar operaciones seguras.",
      ],
      ["privacyPolicy", "Privacy Policy", "Política de Privacidad"],
    ];
    for (const [key, english, spanish] of samples) {
      expect([en[key], es[key]]).toEqual([english, spanish]);
    }
  });

  it("are what the language codes select", () => {
    expect(stringTables.en).toBe(en);
    expect(stringTables.es).toBe(es);
  });
});

describe("language test", () => {
  it("reads English only from a table whose location is exactly 'Location'", () => {
    const cases: Array<[string, "en" | "es"]> = [
      ["Location", "en"],
      ["Ubicación", "es"],
      ["location", "es"],
      ["Location ", "es"],
      ["Emplacement", "es"],
    ];
    for (const [location, expected] of cases) {
      expect(languageOf({ ...en, location }), location).toBe(expected);
    }
  });

  it("chooses the wording of the language", () => {
    expect(forTable(en, "Characters", "Caracteres")).toBe("Characters");
    expect(forTable(es, "Characters", "Caracteres")).toBe("Caracteres");
    expect(inLanguage("es", "CLEAR", "LIMPIAR")).toBe("LIMPIAR");
  });
});
