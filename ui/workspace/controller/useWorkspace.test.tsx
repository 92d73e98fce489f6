// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import {
  advance,
  installBlobReading,
  recordDownloads,
  settle,
  installFakeClock,
} from "../testing/harness";
import { failureMessage } from "../../engine";
import { useWorkspace, type WorkspaceController } from "./useWorkspace";
import type { ProducedFile } from "./producedFile";
import type { FileRow } from "./useFileModuleOperation";

beforeEach(() => {
  installBlobReading();
  installFakeClock();
});

/** Starts an operation, applying its synchronous first steps, and hands back its end. */
function start(operation: () => Promise<void>): Promise<void> {
  let running: Promise<void> = Promise.resolve();
  act(() => {
    running = operation();
  });
  return running;
}

function renderController() {
  const hook = renderHook(() => useWorkspace());
  const w = () => hook.result.current;
  const messages = () => w().logs.map((entry) => `${entry.type}: ${entry.message}`);
  return { w, messages };
}

describe("refused operations", () => {
  it("log only their 'cancelled' entry and leave status, results and busy flags alone", async () => {
    const { w, messages } = renderController();
    const cases: Array<[(w: WorkspaceController) => void, () => Promise<void>, string]> = [
      [
        () => {},
        () => w().modules["text-encrypt"].run(),
        "Encryption cancelled: No text to encrypt.",
      ],
      [
        (c) => c.modules["text-encrypt"].fields.setPlainTextToEncrypt(" text "),
        () => w().modules["text-encrypt"].run(),
        "Encryption cancelled: You must enter a password.",
      ],
      [
        () => {},
        () => w().modules["text-decrypt"].run(),
        "Decryption cancelled: No ciphertext block provided.",
      ],
      [
        (c) => c.modules["text-decrypt"].fields.setEncryptedInputText("block"),
        () => w().modules["text-decrypt"].run(),
        "Decryption cancelled: You must enter the password.",
      ],
      [
        () => {},
        () => w().modules["file-encrypt"].run(),
        "Encryption cancelled: Select a file first.",
      ],
      [
        (c) => c.modules["file-encrypt"].fields.takeFiles([new File(["x"], "x.bin")], "chooser"),
        () => w().modules["file-encrypt"].run(),
        "Encryption cancelled: Enter a protection password.",
      ],
      [
        () => {},
        () => w().modules["file-decrypt"].run(),
        "Decryption cancelled: Select a protected (.hcipher) file first.",
      ],
      [
        (c) =>
          c.modules["file-decrypt"].fields.takeFiles([new File(["x"], "x.hcipher")], "chooser"),
        () => w().modules["file-decrypt"].run(),
        "Decryption cancelled: Enter the decryption password.",
      ],
    ];
    for (const [prepare, run, message] of cases) {
      act(() => prepare(w()));
      act(() => w().setSecurityStatus("secure"));
      await act(run);
      expect(messages()[0]).toBe("error: " + message);
      expect(w().securityStatus).toBe("secure");
      expect([
        w().modules["text-encrypt"].busy,
        w().modules["text-decrypt"].busy,
        w().modules["file-encrypt"].busy,
        w().modules["file-decrypt"].busy,
      ]).toEqual([false, false, false, false]);
    }
  });
});

describe("activity log", () => {
  it("holds the fifty newest entries once fifty more have been added", () => {
    const { w, messages } = renderController();
    act(() => {
      for (let n = 1; n <= 50; n++) w().addLog("info", `entry ${n}`);
    });
    expect(messages()).toHaveLength(50);
    expect(messages()[0]).toBe("info: entry 50");
    expect(messages()).not.toContain(
      "info: Harbor Cipher cryptographic engine initialized locally.",
    );
  });
});

describe("notifications", () => {
  it("last 4000 ms from each call, and the first timer removes whatever is then shown", async () => {
    const { w } = renderController();
    act(() => w().showToast("first"));
    expect(w().toast).toEqual({ message: "first", type: "success" });
    await advance(3000);
    act(() => w().showToast("second", "info"));
    expect(w().toast).toEqual({ message: "second", type: "info" });
    await advance(1000);
    expect(w().toast).toBeNull();
  });
});

describe("saving a produced blob", () => {
  function onTouchDevice(share: (data: ShareData) => Promise<void>, canShare = true) {
    vi.spyOn(navigator, "userAgent", "get").mockReturnValue(
      "Mozilla/5.0 (Linux; Android 14) Mobile",
    );
    // No share sheet exists on the desktop; these stand in for the phone's.
    Object.assign(navigator, { share: vi.fn(share), canShare: vi.fn(() => canShare) });
  }

  function abortError() {
    return new DOMException("Share canceled", "AbortError");
  }

  it("downloads on the desktop and releases the address at once", async () => {
    const downloads = recordDownloads();
    const { w, messages } = renderController();
    await act(() =>
      w().triggerBlobDownload(new Blob(["abc"], { type: "text/plain" }), "notes.txt"),
    );
    expect(downloads.started).toHaveLength(1);
    expect(downloads.started[0]).toMatchObject({ name: "notes.txt", linkInDocument: true });
    expect(await downloads.started[0]!.blob.text()).toBe("abc");
    expect(downloads.liveAddresses()).toBe(0);
    expect(document.querySelectorAll("a")).toHaveLength(0);
    expect(messages()[0]).toBe("info: Download started for file: notes.txt");
    expect(w().toast).toEqual({ message: "Descarga iniciada: notes.txt", type: "success" });
  });

  it("offers every name as the shell will save it, and logs and notifies that name", async () => {
    const cases: Array<[string, string]> = [
      ["Q3 report\n.pdf", "Q3 report_.pdf"],
      ["\u0000first\u001f\u0020last\u007f", "_first_ last_"],
      ["tab\there\r\n", "tab_here__"],
      [".bash_aliases", "bash_aliases"],
      ["dir/sub/file.txt", "dir_sub_file.txt"],
      // C1 controls, line separators and bidirectional controls go; the characters next to them
      // stay.
      ["a\u0080\u00a0\u2027\u2028\u202e café.txt", "a_\u00a0\u2027__ café.txt"],
    ];
    const downloads = recordDownloads();
    const { w, messages } = renderController();
    for (const [suggested, offered] of cases) {
      await act(() => w().triggerBlobDownload(new Blob(["x"]), suggested));
      expect(downloads.started.at(-1)).toMatchObject({ name: offered, nameInAddress: offered });
      expect(messages()[0]).toBe("info: Download started for file: " + offered);
      expect(w().toast?.message).toBe("Descarga iniciada: " + offered);
    }
  });

  it("on a touch device, shares, stops silently when dismissed, or logs and downloads on failure", async () => {
    const cases: Array<{
      share: () => Promise<void>;
      canShare?: boolean;
      log: string[];
      toast: string | null;
      downloaded: boolean;
    }> = [
      {
        share: async () => {},
        log: ["info: Shared file via system sheet: photo.png"],
        toast: "Compartido: photo.png",
        downloaded: false,
      },
      { share: () => Promise.reject(abortError()), log: [], toast: null, downloaded: false },
      {
        share: () => Promise.reject(new DOMException("Permission denied", "NotAllowedError")),
        log: [
          "info: Download started for file: photo.png",
          "error: Share failed: Permission denied",
        ],
        toast: "Descarga iniciada: photo.png",
        downloaded: true,
      },
      {
        // A failure without a message logs its empty message, not its name.
        share: () => Promise.reject(new DOMException("", "NotAllowedError")),
        log: ["info: Download started for file: photo.png", "error: Share failed: "],
        toast: "Descarga iniciada: photo.png",
        downloaded: true,
      },
      {
        share: async () => {},
        canShare: false,
        log: ["info: Download started for file: photo.png"],
        toast: "Descarga iniciada: photo.png",
        downloaded: true,
      },
    ];
    for (const expected of cases) {
      const downloads = recordDownloads();
      onTouchDevice(expected.share, expected.canShare);
      const { w, messages } = renderController();
      await act(() => w().triggerBlobDownload(new Blob([new Uint8Array([1, 2])]), "photo.png"));
      expect(messages().slice(0, -1)).toEqual(expected.log);
      expect(w().toast?.message ?? null).toBe(expected.toast);
      expect(downloads.started.length > 0).toBe(expected.downloaded);
      const shared = (navigator.canShare as ReturnType<typeof vi.fn>).mock
        .calls[0]![0] as ShareData;
      expect(shared.files![0]).toMatchObject({
        name: "photo.png",
        type: "application/octet-stream",
      });
      vi.restoreAllMocks();
      Reflect.deleteProperty(navigator, "share");
      Reflect.deleteProperty(navigator, "canShare");
    }
  });
});

describe("generated passwords", () => {
  it("fill only the chosen module's password and show it", () => {
    const { w, messages } = renderController();
    act(() => w().modules["text-encrypt"].setPassword("typed"));
    act(() => w().modules["file-encrypt"].generatePassword!());
    expect(w().modules["file-encrypt"].password).toHaveLength(16);
    expect(w().modules["file-encrypt"].passwordVisible).toBe(true);
    expect([
      w().modules["text-encrypt"].password,
      w().modules["text-encrypt"].passwordVisible,
    ]).toEqual(["typed", false]);
    expect(messages()[0]).toBe("info: Secure password auto-generated for file encryption.");
    act(() => w().modules["text-encrypt"].generatePassword!());
    expect(w().modules["text-encrypt"].password).not.toBe("typed");
    expect(w().modules["text-encrypt"].passwordVisible).toBe(true);
    expect(messages()[0]).toBe("info: Secure password auto-generated for text encryption.");
  });
});

/** How a module's one result is saved; the test fails when it holds no result. */
function savedResult(rows: readonly FileRow<unknown>[] | null) {
  const [row] = rows ?? [];
  if (!row || !("save" in row)) throw new Error(`no result: ${JSON.stringify(row)}`);
  return row.save;
}

describe("file operations", () => {
  it("encrypt a file into a container and restore it, refusing a wrong password", async () => {
    const { w, messages } = renderController();
    const photo = new File(["picture bytes"], "photo.png", { type: "image/png" });
    act(() => {
      w().modules["file-encrypt"].fields.takeFiles([photo], "chooser");
      w().modules["file-encrypt"].setPassword("pw");
    });
    const encrypting = start(() => w().modules["file-encrypt"].run());
    expect(messages()[0]).toBe('info: Starting compression and encryption of "photo.png"...');
    await advance(800);
    await settle(() => !w().modules["file-encrypt"].busy);
    await act(() => encrypting);
    const sealed = savedResult(w().modules["file-encrypt"].fields.encryptedFiles);
    expect(sealed.name).toBe("photo.png.hcipher");
    expect(messages()[0]).toBe(
      'success: File "photo.png" encrypted successfully into "photo.png.hcipher".',
    );
    expect(w().statusMessage).toBe(
      "File encrypted successfully. Use the Download Container button to save it.",
    );

    const container = new File([await (sealed.file as ProducedFile).blob()], "photo.png.hcipher");
    for (const [password, outcome] of [
      ["wrong", "error"],
      ["pw", "secure"],
    ] as const) {
      act(() => {
        w().modules["file-decrypt"].fields.takeFiles([container], "chooser");
        w().modules["file-decrypt"].setPassword(password);
      });
      const decrypting = start(() => w().modules["file-decrypt"].run());
      await advance(850);
      await settle(() => !w().modules["file-decrypt"].busy);
      await act(() => decrypting);
      expect(w().securityStatus).toBe(outcome);
    }
    expect(messages()).toContain(
      `error: File decryption error: ${failureMessage("containerOpenFailed")}`,
    );
    expect(messages()[0]).toBe(
      'success: Container "photo.png.hcipher" decrypted successfully. Original file: "photo.png"',
    );
    const restored = savedResult(w().modules["file-decrypt"].fields.decryptedFiles);
    expect(await (await (restored.file as ProducedFile).blob()).text()).toBe("picture bytes");
  });
});

describe("memory check before file operations", () => {
  const GiB = 1024 * 1024 * 1024;
  const tooLarge =
    "The file is too large to handle in the memory available: 3.2 GB would need about 16.5 GB; 6.1 GB is available.";

  /** A file that reports 3.2 GiB; reading it would fail the test, since it holds one byte. */
  function hugeFile(name: string) {
    const file = new File(["x"], name);
    Object.defineProperty(file, "size", { value: Math.round(3.2 * GiB) });
    return file;
  }

  it("fails a file operation that would not fit before any reading, reporting it after the wait", async () => {
    const answer = vi.fn(async () => Response.json({ availableBytes: Math.round(6.1 * GiB) }));
    vi.stubGlobal("fetch", answer);
    const importKey = vi.spyOn(globalThis.crypto.subtle, "importKey");
    const read = vi.spyOn(Blob.prototype, "slice");
    const { w, messages } = renderController();
    const cases: Array<[() => void, () => Promise<void>, number, string]> = [
      [
        () => {
          w().modules["file-encrypt"].fields.takeFiles([hugeFile("film.mkv")], "chooser");
          w().modules["file-encrypt"].setPassword("pw");
        },
        () => w().modules["file-encrypt"].run(),
        800,
        'info: Starting compression and encryption of "film.mkv"...',
      ],
      [
        () => {
          w().modules["file-decrypt"].fields.takeFiles([hugeFile("film.mkv.hcipher")], "chooser");
          w().modules["file-decrypt"].setPassword("pw");
        },
        () => w().modules["file-decrypt"].run(),
        850,
        'info: Opening secure container and deriving keys for "film.mkv.hcipher"...',
      ],
    ];
    for (const [prepare, operation, waitMs, opening] of cases) {
      act(prepare);
      const running = start(operation);
      // The shell is asked as the wait begins, but the refusal shows only after it.
      await advance(waitMs - 1);
      expect(answer).toHaveBeenCalledTimes(1);
      expect([w().securityStatus, messages()[0]]).toEqual(["idle", opening]);
      await advance(1);
      await act(() => running);
      expect(answer).toHaveBeenCalledTimes(1);
      expect(w().securityStatus).toBe("error");
      expect(w().statusMessage).toBe(tooLarge);
      expect(messages().slice(0, 2)).toEqual(["error: " + tooLarge, opening]);
      expect([w().modules["file-encrypt"].busy, w().modules["file-decrypt"].busy]).toEqual([
        false,
        false,
      ]);
      answer.mockClear();
    }
    expect(importKey).not.toHaveBeenCalled();
    expect(read).not.toHaveBeenCalled();
    expect([
      w().modules["file-encrypt"].fields.encryptedFiles,
      w().modules["file-decrypt"].fields.decryptedFiles,
    ]).toEqual([null, null]);
  });

  it("goes ahead when the shell gives no usable answer", async () => {
    vi.stubGlobal(
      "fetch",
      vi.fn(async () => new Response("not found", { status: 404 })),
    );
    const { w, messages } = renderController();
    act(() => {
      w().modules["file-encrypt"].fields.takeFiles([new File(["small"], "small.txt")], "chooser");
      w().modules["file-encrypt"].setPassword("pw");
    });
    const running = start(() => w().modules["file-encrypt"].run());
    await advance(800);
    await settle(() => !w().modules["file-encrypt"].busy);
    await act(() => running);
    expect(w().securityStatus).toBe("secure");
    expect(messages()[0]).toBe(
      'success: File "small.txt" encrypted successfully into "small.txt.hcipher".',
    );
  });
});
