import { describe, expect, it } from "vitest";
import type { Catalogue, TextKey } from "./Catalogue";
import { en } from "./en";
import { es } from "./es";
import { fixedTexts } from "./fixedTexts";
import { catalogues, languageCodes } from "./languages";
import { stringTableKeys } from "./StringTable";

type ValueKey<Texts> = {
  [Key in keyof Texts]: Texts[Key] extends (...values: never[]) => string ? Key : never;
}[keyof Texts];

/** Two sets of values for every entry that takes values; the compiler asks for each new one. */
type Samples<Texts> = {
  [Key in ValueKey<Texts>]: Texts[Key] extends (...values: infer Values) => string
    ? [Values, Values]
    : never;
};

const catalogueValues: Samples<Catalogue> = {
  auditKdfLead: [[100_000], [2_500_000]],
  auditKdfDetail: [[100_000], [7]],
  characterCount: [[0], [1234]],
  fileSize: [["1.5"], ["262144.0"]],
  fileType: [["image/png"], [""]],
  originalSize: [["0.0"], ["9765625.0"]],
  chosenFilesTotal: [
    [2, "1.5"],
    [256, "262144.0"],
  ],
  closeUnsavedManyDetail: [[2], [17]],
};

const fixedValues: Samples<typeof fixedTexts> = {
  statusBarKeyDerivation: [[100_000], [600_000]],
  textEncryptFailedStatus: [["Password is required"], [""]],
  textEncryptFailedLog: [["Password is required"], ["TypeError: x"]],
  textDecryptFailedLog: [["Invalid armored header"], [""]],
  ciphertextImported: [["block.txt"], ["other.txt"]],
  fileEncryptStarted: [["a.png"], ["b c.txt"]],
  fileEncryptedLog: [
    ["a.png", "a.png.hcipher"],
    ["b", "b.hcipher"],
  ],
  folderLeftOut: [
    ["Album", ["Album/link", "Album/fifo"]],
    ["Fotos", ["Fotos/dev"]],
  ],
  fileEncryptFailedStatus: [["Password is required"], [""]],
  fileEncryptFailedLog: [["Password is required"], ["TypeError: x"]],
  fileDecryptStarted: [["a.hcipher"], ["b"]],
  fileDecryptedLog: [
    ["a.hcipher", "a.png"],
    ["b.hcipher", ""],
  ],
  fileDecryptedUnnamedLog: [
    ["a.hcipher", "a"],
    ["b.hcipher", "restored-file"],
  ],
  fileDecryptFailedLog: [["Invalid container signature"], [""]],
  memoryShortage: [
    ["1.0 GB", "5.5 GB", "2.0 GB"],
    ["40.0 MB", "712.0 MB", "600.0 MB"],
  ],
  logFileDroppedToEncrypt: [
    ["a.png", "1.5"],
    ["b c.txt", "0.0"],
  ],
  logFileChosenToEncrypt: [
    ["a.png", "1.5"],
    ["b c.txt", "0.0"],
  ],
  logFileDroppedToDecrypt: [
    ["a.hcipher", "1.5"],
    ["b", "0.0"],
  ],
  logContainerChosen: [
    ["a.hcipher", "1.5"],
    ["b", "0.0"],
  ],
  shellAnswerMalformed: [["/native/seal"], ["/native/job/0123"]],
  logDownloadFailed: [["out of memory"], [""]],
  logShareFailed: [["NotAllowedError"], [""]],
  logShared: [["a.txt"], ["b.hcipher"]],
  toastShared: [["a.txt"], ["b.hcipher"]],
  logDownloadStarted: [["a.txt"], ["b.hcipher"]],
  toastDownloadStarted: [["a.txt"], ["b.hcipher"]],
};

const tables = languageCodes.map((code) => [code, catalogues[code]] as const);

function plainKeys(table: Catalogue): TextKey[] {
  return (Object.keys(table) as (keyof Catalogue)[]).filter(
    (key): key is TextKey => typeof table[key] === "string",
  );
}

/** Calls an entry with both sets of its values: each text names its text values and differs. */
function expectTakesValues<Values extends unknown[]>(
  entry: (...values: Values) => string,
  [first, second]: [Values, Values],
  label: string,
) {
  const texts = [entry(...first), entry(...second)];
  expect(texts[0], label).not.toBe(texts[1]);
  [first, second].forEach((values, index) => {
    expect(texts[index]!.trim(), label).not.toBe("");
    for (const value of values)
      if (typeof value === "string") expect(texts[index]).toContain(value);
  });
}

describe("the language tables", () => {
  it("open with the string table's 77 keys in their order, then all share English's keys", () => {
    expect(new Set(stringTableKeys).size).toBe(77);
    for (const [code, table] of tables) {
      expect(Object.keys(table).slice(0, stringTableKeys.length), code).toEqual(stringTableKeys);
      expect(Object.keys(table), code).toEqual(Object.keys(en));
    }
  });

  it("are what the language codes select, English first, each with a caption of its own", () => {
    // The two languages the workspace ships with; others may follow them.
    expect([catalogues.en, catalogues.es]).toEqual([en, es]);
    expect(languageCodes[0]).toBe("en");
    const captions = tables.map(([, table]) => table.languageCaption);
    expect(new Set(captions).size).toBe(captions.length);
  });

  it("give every plain entry a text, written in capitals wherever English writes it so", () => {
    for (const [code, table] of tables) {
      for (const key of plainKeys(en)) {
        const text = table[key];
        expect(text.trim(), `${code}.${key}`).not.toBe("");
        if (en[key] === en[key].toUpperCase())
          expect(text, `${code}.${key}`).toBe(text.toUpperCase());
      }
    }
  });

  it("hold every language's own words: only names read the same as in English", () => {
    const names = new Set<TextKey>(["localW3c"]);
    for (const [code, table] of tables) {
      if (code === "en") continue;
      for (const key of plainKeys(en))
        if (!names.has(key)) expect(table[key], `${code}.${key}`).not.toBe(en[key]);
    }
  });

  it("put the values of an entry that takes them into its text, in every language", () => {
    for (const [code, table] of tables) {
      for (const [key, values] of Object.entries(catalogueValues))
        expectTakesValues(
          table[key as ValueKey<Catalogue>] as never,
          values as never,
          `${code}.${key}`,
        );
    }
  });

  it("write thousands with a comma in every language", () => {
    for (const [code, table] of tables)
      expect(table.auditKdfLead(100_000), code).toContain("100,000");
  });
});

describe("the fixed texts", () => {
  it("are texts, and put the values of an entry that takes them into its text", () => {
    for (const [key, entry] of Object.entries(fixedTexts)) {
      if (typeof entry === "string") expect(entry.trim(), key).not.toBe("");
      else
        expectTakesValues(
          entry as never,
          fixedValues[key as ValueKey<typeof fixedTexts>] as never,
          key,
        );
    }
  });

  it("read the words that a table holds from that table", () => {
    expect(fixedTexts.statusReady).toBe(en.statusReady);
    expect(fixedTexts.ciphertextCopied).toBe(en.copiedCipher);
    expect(fixedTexts.plaintextCopied).toBe(en.copiedDecrypted);
    expect(fixedTexts.toastDownloadStarted("a.txt")).toBe(`${es.downloadStarted}: a.txt`);
  });
});
