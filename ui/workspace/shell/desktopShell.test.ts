import { afterEach, expect, it, vi } from "vitest";
import { catalogues } from "../../presentation/catalogue";
import { installFakeShell } from "../testing/fakeShell";
import { noticeLongJobEnd } from "./desktopShell";

afterEach(() => vi.unstubAllGlobals());

/** A document as the page sees it: shown or hidden, its window the active one or not. */
const page = (hidden: boolean, focused: boolean) =>
  ({ hidden, hasFocus: () => focused }) as unknown as Document;

it("tells the desktop of a long job's end only while the user is elsewhere, in the page's language, naming no file", async () => {
  const cases = [
    { doc: page(false, true), language: "en", end: { kind: "seal", failed: false }, told: [] },
    {
      doc: page(false, false),
      language: "es",
      end: { kind: "seal", failed: true },
      told: [
        {
          title: "Error al cifrar el archivo",
          body: "Vuelve a Harbor Cipher para ver los detalles.",
        },
      ],
    },
    {
      doc: page(true, true),
      language: "en",
      end: { kind: "open", failed: false },
      told: [{ title: "File decrypted", body: "Return to Harbor Cipher to save it." }],
    },
  ] as const;
  for (const { doc, language, end, told } of cases) {
    const shell = installFakeShell();
    noticeLongJobEnd(catalogues[language], end, doc);
    await vi.waitFor(() =>
      expect(shell.sent("/native/notice").map((sent) => sent.body)).toEqual(told),
    );
  }
});
