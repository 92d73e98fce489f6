// @vitest-environment jsdom
import { screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { parseOffer, type ShellOffer } from "./shell/protocol";
import { offerDestination } from "./shell/shellOffers";
import { letRealTimePass, logLines, openModule, renderWorkspace, settle } from "./testing/harness";

// The page as the window's shell serves it; jsdom cannot be given the shell's own origin.
vi.mock("./shell/shellOffers", async (original) => ({
  ...(await original<typeof import("./shell/shellOffers")>()),
  servedByShell: () => true,
}));

const handle = "0123456789abcdef0123456789abcdef";

type FilesOffer = Extract<ShellOffer, { event: "files" }>;
type Item = FilesOffer["files"][number];

/** An offer of one file, its members and its item's as given. */
function fileOffer(fields: Partial<FilesOffer & Item>): FilesOffer {
  const { via = "drop", module = "file-encrypt", ...item } = fields;
  return {
    event: "files",
    via,
    module,
    files: [{ handle, name: "photo.png", size: 3, type: "image/png", folder: false, ...item }],
  };
}

/**
 * Plays the shell: each poll of the offers takes the next answer, held until the test releases
 * it. Returns what was asked and a release.
 */
function playShell() {
  const asked: string[] = [];
  const waiting: Array<(response: Response) => void> = [];
  vi.stubGlobal("fetch", (address: string) => {
    asked.push(address);
    return new Promise<Response>((resolve) => waiting.push(resolve));
  });
  return {
    asked,
    /** Answers the poll the page holds open. */
    async answer(response: Response) {
      await settle(() => waiting.length > 0);
      waiting.shift()!(response);
    },
    offer(offer: unknown) {
      return this.answer(Response.json(offer));
    },
  };
}

afterEach(() => vi.unstubAllGlobals());

const chosenName = () => screen.queryByTestId("chosen-file-name")?.textContent ?? null;
const chosenNames = () =>
  screen.queryAllByTestId("chosen-file-name").map((name) => name.textContent);
const moduleTitle = () => screen.getByRole("heading", { level: 1 }).textContent;

describe("parseOffer", () => {
  it("takes only well-formed offers", () => {
    const good = fileOffer({});
    expect(parseOffer(good)).toEqual(good);
    expect(parseOffer({ event: "drop-enter", extra: 1 })).toEqual({ event: "drop-enter" });
    const bad: unknown[] = [
      null,
      "files",
      { event: "files" },
      { ...good, files: [{ ...good.files[0], handle: "../../etc/passwd" }] },
      { ...good, files: [] },
      { ...good, via: "paste" },
      { ...good, module: "text-encrypt" },
      { ...good, files: [{ ...good.files[0], size: "3" }] },
      { event: "quit" },
    ];
    for (const offer of bad) expect([offer, parseOffer(offer)]).toEqual([offer, null]);
  });
});

describe("offerDestination", () => {
  it("sends a drop to the file module on screen, and anything else where the shell proposes", () => {
    const cases: Array<[Partial<FilesOffer>, string, string, string]> = [
      [{ via: "drop", module: "file-encrypt" }, "file-decrypt", "file-decrypt", "drop"],
      [{ via: "drop", module: "file-decrypt" }, "file-encrypt", "file-encrypt", "drop"],
      [{ via: "drop", module: "file-decrypt" }, "text-encrypt", "file-decrypt", "drop"],
      [{ via: "drop", module: "file-encrypt" }, "technical", "file-encrypt", "drop"],
      [{ via: "open", module: "file-decrypt" }, "file-encrypt", "file-decrypt", "chooser"],
      [{ via: "open", module: "file-encrypt" }, "text-decrypt", "file-encrypt", "chooser"],
    ];
    for (const [offer, activeTab, tab, source] of cases) {
      expect(offerDestination(fileOffer(offer), activeTab)).toEqual({ tab, source });
    }
  });
});

describe("files the window's shell offers", () => {
  it("opens a file's module, takes it as chosen or dropped, and highlights the zone under a drag", async () => {
    const shell = playShell();
    const { user } = renderWorkspace();
    expect(moduleTitle()).toBe("ENCRYPT TEXT");

    // Opened from the desktop while a text module is on screen.
    await shell.offer(
      fileOffer({ via: "open", name: "a.hcipher", size: 12, module: "file-decrypt" }),
    );
    await settle(() => chosenName() === "a.hcipher");
    expect(moduleTitle()).toBe("DECRYPT FILE");
    expect(logLines()[0]).toBe("INFO Loaded .hcipher container: a.hcipher (0.0 KB)");

    // A drag over the window lights the empty zone of the module on screen.
    await user.click(screen.getByRole("button", { name: "REMOVE FILE" }));
    const lit = () =>
      screen.getByTestId("drop-zone").className.split(" ").includes("border-purple-500");
    expect(lit()).toBe(false);
    await shell.offer({ event: "drop-enter" });
    await settle(lit);
    await shell.offer({ event: "drop-leave" });
    await settle(() => !lit());

    // Dropped: the module on screen takes it, whatever the shell proposes.
    await shell.offer(fileOffer({ handle: "f".repeat(32), module: "file-encrypt" }));
    await settle(() => chosenName() === "photo.png");
    expect(moduleTitle()).toBe("DECRYPT FILE");
    expect(logLines()[0]).toBe("INFO File loaded for decryption: photo.png (0.0 KB)");

    // Opened together: the proposed module takes them all, each logged as chosen.
    const opened = fileOffer({ via: "open", module: "file-encrypt" });
    const items = ["a.txt", "Album"].map((name, i) => ({
      ...opened.files[0]!,
      handle: String(i).repeat(32),
      name,
      size: 2048,
      folder: name === "Album",
    }));
    await shell.offer({ ...opened, files: items });
    await settle(() => chosenNames().join() === "a.txt,Album");
    expect(moduleTitle()).toBe("ENCRYPT FILE");
    expect(screen.getByTestId("chosen-file-detail")).toHaveTextContent(
      "2 files | Total size: 4.0 KB",
    );
    expect(logLines().slice(0, 2)).toEqual([
      "INFO File selected: Album (2.0 KB)",
      "INFO File selected: a.txt (2.0 KB)",
    ]);
    // The shell keeps the files: the page asked for nothing but offers.
    expect(shell.asked.every((address) => address === "/native/offers")).toBe(true);
  });

  it("skips a stray answer and a malformed offer, and stops when the shell has no offers", async () => {
    const shell = playShell();
    const { user } = renderWorkspace();
    await openModule(user, "ENCRYPT FILE");
    await shell.answer(new Response(null, { status: 204 }));
    await shell.offer({ event: "file", handle: "not a handle" });
    await shell.offer(fileOffer({ name: "taken.png" }));
    await settle(() => chosenName() === "taken.png");
    expect(logLines()[0]).toBe("INFO File selected for encryption: taken.png (0.0 KB)");

    // A shell without offers answers as for a missing asset: the page stops asking.
    await shell.answer(new Response("Not found", { status: 404 }));
    const polls = shell.asked.length;
    await letRealTimePass(50);
    expect(shell.asked.length).toBe(polls);
  });
});
