import { afterEach, describe, expect, it, vi } from "vitest";
import type { OperationProgress } from "../../model/types";
import { DEFAULT_CONTENT_TYPE } from "../../engine";
import { installFakeShell } from "../testing/fakeShell";
import type { ModuleFile } from "../../model/types";
import { followShellWork, type ShowProgress } from "../controller/fileProgress";
import {
  longJobMs,
  needsUpload,
  runShellJob,
  timeJobs,
  uploadPieceBytes,
  type JobKind,
  type LongJobEnd,
} from "./shellFiles";

const MiB = 1024 * 1024;

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

function bytes(length: number): Uint8Array<ArrayBuffer> {
  const content = new Uint8Array(length);
  for (let i = 0; i < length; i++) content[i] = (i * 7 + 3) % 256;
  return content;
}

function progressLog() {
  const shown: Array<string | null> = [];
  const show = (progress: OperationProgress | null) =>
    shown.push(progress && `${progress.stage} ${progress.percent}`);
  return { shown, show };
}

/** Runs one job alone, followed on a bar of its own as the file modules follow it. */
function runAlone(
  kind: JobKind,
  file: ModuleFile,
  show: ShowProgress = () => {},
  signal = new AbortController().signal,
) {
  const [progress] = followShellWork(
    [{ size: file.size, uploading: needsUpload(file) }],
    kind,
    show,
  );
  return runShellJob(kind, file, "pw", progress!, signal);
}

describe("runShellJob", () => {
  it("uploads a page's file in read pieces, follows upload and job on the bar, and uploads it once", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const shell = installFakeShell();
    shell.jobEnd = null;
    shell.running = { done: 18 * MiB, total: 36 * MiB };
    const content = bytes(36 * MiB);
    const file = new File([content], "big.bin", { type: "x/y" });
    const { shown, show } = progressLog();

    const sealing = runAlone("seal", file, show);
    await vi.waitFor(() => expect(shell.sent("/native/job/").length).toBeGreaterThan(0));
    shell.jobEnd = { state: "done", size: 36 * MiB + 80 };
    await vi.advanceTimersByTimeAsync(150);
    const { result } = await sealing;

    expect(result.size).toBe(36 * MiB + 80);
    expect(shown).toEqual(["read 0", "read 17", "read 35", "read 40", "seal 40", "seal 70", null]);
    expect(shell.sent("/native/upload")[0]!.body).toEqual({
      name: "big.bin",
      size: 36 * MiB,
      type: "x/y",
    });
    const pieces = shell.sent("/native/upload/").map((request) => request.body);
    expect(pieces.map((piece) => piece instanceof ArrayBuffer)).toEqual([true, true, true]);
    const [upload] = [...shell.uploads.values()];
    expect(upload!.pieces.map((piece) => piece.length)).toEqual([
      uploadPieceBytes,
      uploadPieceBytes,
      4 * MiB,
    ]);
    expect(Buffer.concat(upload!.pieces).equals(content)).toBe(true);
    const [handle] = [...shell.uploads.keys()];
    expect(shell.jobsAsked("seal")).toEqual([{ handle, password: "pw" }]);

    // The same file again goes by the handle it has, the job alone on the bar.
    const again = progressLog();
    await runAlone("open", file, again.show);
    expect(shell.sent("/native/upload")).toHaveLength(4);
    expect(shell.jobsAsked("open")).toEqual([{ handle, password: "pw" }]);
    expect(again.shown).toEqual(["open 0", null]);
  });

  it("uploads the page's files of a batch one after another, while their jobs run together", async () => {
    const shell = installFakeShell();
    shell.jobEnd = { state: "done", size: 1 };
    const files = ["a.bin", "b.bin"].map((name) => new File([bytes(20 * MiB)], name));
    const items = files.map((file) => ({ size: file.size, uploading: needsUpload(file) }));
    const parts = followShellWork(items, "seal", () => {});
    const signal = new AbortController().signal;
    await Promise.all(files.map((file, i) => runShellJob("seal", file, "pw", parts[i]!, signal)));
    const uploadRequests = shell
      .sent("/native/upload")
      .map(({ address, body }) =>
        address === "/native/upload" ? (body as { name: string }).name : "piece",
      );
    expect(uploadRequests).toEqual(["a.bin", "piece", "piece", "b.bin", "piece", "piece"]);
  });

  it.each([
    // The job ends at 300 ms: a poll held then is answered with its end.
    { holds: "answers a running job's poll at once", holdMs: 0, asked: [0, 150, 300, 450] },
    { holds: "holds a running job's poll", holdMs: 150, asked: [0, 150, 300] },
  ])("asks after a job every 150 ms when the shell $holds", async ({ holdMs, asked: expected }) => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "performance"] });
    const shell = installFakeShell();
    shell.jobEnd = null;
    shell.runningHoldMs = holdMs;
    const shellFetch = globalThis.fetch;
    const asked: number[] = [];
    vi.stubGlobal("fetch", (address: string, init?: RequestInit) => {
      if (/^\/native\/job\/\w+$/.test(address)) asked.push(performance.now());
      return shellFetch(address, init);
    });
    const sealing = runAlone("seal", { handle: "f".repeat(32), name: "a", size: 1, type: "" });
    await vi.waitFor(() => expect(asked).toHaveLength(1));
    await vi.advanceTimersByTimeAsync(300);
    shell.jobEnd = { state: "done", size: 81 };
    await vi.advanceTimersByTimeAsync(150);
    await sealing;

    const start = asked[0]!;
    expect(asked.map((at) => at - start)).toEqual(expected);
  });

  it("announces a file the platform gave no type with the type the page's engine stores for it", async () => {
    const shell = installFakeShell();
    await runAlone("seal", new File([bytes(10)], "notes"));
    expect(shell.sent("/native/upload")[0]!.body).toEqual({
      name: "notes",
      size: 10,
      type: DEFAULT_CONTENT_TYPE,
    });
  });

  it("stops an upload that is cancelled, sending no further piece and no job", async () => {
    const shell = installFakeShell();
    const stop = new AbortController();
    const file = new File([bytes(40 * MiB)], "big.bin");
    const { show } = progressLog();
    const sending = runAlone(
      "seal",
      file,
      (progress) => {
        show(progress);
        if (progress?.stage === "read" && progress.percent > 0) stop.abort();
      },
      stop.signal,
    );
    await expect(sending).rejects.toThrow();
    expect(shell.sent("/native/upload/")).toHaveLength(1);
    expect(shell.sent("/native/seal")).toHaveLength(0);
  });

  it("turns refusals and malformed answers into errors with the shell's message or the status", async () => {
    const cases: Array<[(shell: ReturnType<typeof installFakeShell>) => void, string]> = [
      [
        (shell) => (shell.jobRefusal = { status: 422, message: "The file is too large." }),
        "The file is too large.",
      ],
      [(shell) => (shell.jobEnd = { state: "failed", message: "Bad key." }), "Bad key."],
      [
        (shell) => (shell.jobEnd = { state: "done", size: -1 } as unknown as typeof shell.jobEnd),
        "Malformed answer from the window at /native/job/",
      ],
      [(shell) => (shell.jobRefusal = { status: 409, message: "" }), "409"],
    ];
    for (const [prepare, message] of cases) {
      const shell = installFakeShell();
      prepare(shell);
      const handled = { handle: "a".repeat(32), name: "a", size: 1, type: "" };
      await expect(runAlone("open", handled)).rejects.toThrow(message);
    }
  });
});

describe("timeJobs", () => {
  it("reports the end of jobs that took a while, done or failed, and not of short ones", () => {
    vi.useFakeTimers({ toFake: ["performance"] });
    const cases: Array<{ tookMs: number; failed: boolean; told: LongJobEnd[] }> = [
      { tookMs: 0, failed: false, told: [] },
      { tookMs: longJobMs - 1, failed: true, told: [] },
      { tookMs: longJobMs, failed: false, told: [{ kind: "open", failed: false }] },
      { tookMs: longJobMs, failed: true, told: [{ kind: "open", failed: true }] },
    ];
    for (const { tookMs, failed, told } of cases) {
      const ends: LongJobEnd[] = [];
      const ended = timeJobs("open", (end) => ends.push(end));
      vi.advanceTimersByTime(tookMs);
      ended(failed);
      expect([tookMs, failed, ends]).toEqual([tookMs, failed, told]);
    }
  });
});
