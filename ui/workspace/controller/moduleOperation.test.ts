import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  errorMessage,
  errorText,
  runModuleOperation,
  type ModuleOperation,
} from "./moduleOperation";

/** Records, in order, everything an operation writes outside its module. */
function recorder() {
  const events: string[] = [];
  return {
    events,
    services: {
      addLog: (type: string, message: string) => events.push(`log ${type}: ${message}`),
      setSecurityStatus: (status: string) => events.push(`status ${status}`),
      setStatusMessage: (message: string) => events.push(`message ${message}`),
      setOperationProgress: (progress: unknown) => events.push(`progress ${String(progress)}`),
      noticeLongJobEnd: () => {},
    },
  };
}

function operation(
  overrides: Partial<ModuleOperation<string>>,
  events: string[],
): ModuleOperation<string> {
  return {
    refusals: [],
    setBusy: (busy) => events.push(`busy ${busy}`),
    begin: () => events.push("begin"),
    waitMs: 600,
    work: async () => "result",
    succeed: (result) => ({ statusMessage: `ok ${result}`, log: "done" }),
    fail: (error) => ({ statusMessage: `failed ${errorMessage(error)}`, log: "broke" }),
    ...overrides,
  };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("module operation", () => {
  it("logs the first missing input and does nothing else", async () => {
    const { events, services } = recorder();
    const work = vi.fn(async () => "never");
    await runModuleOperation(
      services,
      operation(
        {
          refusals: [
            [false, "first present"],
            [true, "second missing"],
            [true, "third missing"],
          ],
          work,
        },
        events,
      ),
    );
    expect(events).toEqual(["log error: second missing"]);
    expect(work).not.toHaveBeenCalled();
  });

  it("marks busy, turns idle, waits before the engine, then reports success", async () => {
    const { events, services } = recorder();
    const work = vi.fn(async () => "block");
    const running = runModuleOperation(services, operation({ work }, events));
    expect(events).toEqual(["busy true", "status idle", "begin"]);
    await vi.advanceTimersByTimeAsync(599);
    expect(work).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    await running;
    expect(events.slice(3)).toEqual([
      "status secure",
      "message ok block",
      "log success: done",
      "busy false",
    ]);
  });

  it("may start the engine as the wait begins, still reporting each outcome after the wait", async () => {
    const cases: Array<[Partial<ModuleOperation<string>>, string[]]> = [
      [{}, ["status secure", "message ok result", "log success: done", "busy false"]],
      [
        { work: () => Promise.reject(new Error("Bad key")) },
        ["status error", "message failed Bad key", "log error: broke", "busy false"],
      ],
      [
        {
          succeed: (result) => ({
            status: "error",
            statusMessage: `some failed ${result}`,
            log: [
              { type: "success", message: "a done" },
              { type: "error", message: "b broke" },
              { type: "info", message: "a left out x" },
            ],
          }),
        },
        [
          "status error",
          "message some failed result",
          "log success: a done",
          "log error: b broke",
          "log info: a left out x",
          "busy false",
        ],
      ],
    ];
    for (const [overrides, outcome] of cases) {
      const { events, services } = recorder();
      const work = vi.fn(overrides.work ?? (async () => "result"));
      const running = runModuleOperation(
        services,
        operation({ ...overrides, work, workDuringWait: true }, events),
      );
      await vi.advanceTimersByTimeAsync(599);
      expect(work).toHaveBeenCalledTimes(1);
      expect(events).toEqual(["busy true", "status idle", "begin"]);
      await vi.advanceTimersByTimeAsync(1);
      await running;
      expect(events.slice(3)).toEqual(outcome);
    }
  });

  it("reports a stopped operation as idle with its information entry, and a failure as one while not stopped", async () => {
    const cases: Array<[boolean, string[]]> = [
      [true, ["status idle", "message Stopped.", "log info: Stopped.", "busy false"]],
      [false, ["status error", "message failed Bad key", "log error: broke", "busy false"]],
    ];
    for (const [stopped, outcome] of cases) {
      const { events, services } = recorder();
      const stop = new AbortController();
      const running = runModuleOperation(
        services,
        operation(
          {
            workDuringWait: true,
            work: () => {
              if (stopped) stop.abort();
              return Promise.reject(new Error("Bad key"));
            },
            cancellation: { signal: stop.signal, log: "Stopped." },
          },
          events,
        ),
      );
      await vi.advanceTimersByTimeAsync(600);
      await running;
      expect(events.slice(3)).toEqual(outcome);
    }
  });

  it("turns an engine failure into an error status and clears busy", async () => {
    const { events, services } = recorder();
    const running = runModuleOperation(
      services,
      operation({ work: () => Promise.reject(new Error("Bad key")) }, events),
    );
    await vi.advanceTimersByTimeAsync(600);
    await expect(running).resolves.toBeUndefined();
    expect(events.slice(3)).toEqual([
      "status error",
      "message failed Bad key",
      "log error: broke",
      "busy false",
    ]);
  });
});

describe("error texts", () => {
  it("take the message, or the error's own text form when it has none", () => {
    const cases: Array<[unknown, string, string]> = [
      [
        new Error("Invalid hexadecimal format."),
        "Invalid hexadecimal format.",
        "Invalid hexadecimal format.",
      ],
      [new Error(""), "", "Error"],
      [new DOMException("", "OperationError"), "", "OperationError"],
      ["plain text thrown", "", "plain text thrown"],
      [{ message: 42 }, "", "[object Object]"],
    ];
    for (const [error, message, text] of cases) {
      expect([errorMessage(error), errorText(error)]).toEqual([message, text]);
    }
  });
});
