import { afterEach, describe, expect, it } from "vitest";
import {
  nodeDecryptTextBlock,
  nodeEncryptTextBlock,
  nodeOpenContainer,
} from "../../../tests/vectors/nodeCipher";
import { EngineError, failureMessage, HEADER_LENGTH } from "../../engine";
import { decryptTextInWorker, encryptFileInWorker, encryptTextInWorker } from "./engineClient";
import { rebuiltError, reportedError, transferablesOf, type EngineReply } from "./engineProtocol";

afterEach(() => {
  Reflect.deleteProperty(globalThis, "Worker");
});

type WorkerScript = (worker: ScriptedWorker) => void;

/** Stands in for the platform's worker, playing back what a real one might do. */
class ScriptedWorker {
  static script: WorkerScript = () => {};
  static terminated = 0;
  onmessage: ((event: MessageEvent<EngineReply>) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  onmessageerror: (() => void) | null = null;

  static requests: unknown[] = [];
  static transfers: unknown[] = [];

  constructor() {
    queueMicrotask(() => ScriptedWorker.script(this));
  }

  postMessage(request: unknown, transfer: unknown[] = []) {
    ScriptedWorker.requests.push(request);
    ScriptedWorker.transfers.push(transfer);
  }

  terminate() {
    ScriptedWorker.terminated++;
  }

  reply(message: EngineReply) {
    this.onmessage?.({ data: message } as MessageEvent<EngineReply>);
  }

  fail(message: string) {
    const event = Object.assign(new Event("error", { cancelable: true }), { message });
    this.onerror?.(event as ErrorEvent);
  }
}

function withWorker(script: WorkerScript | "cannot be made") {
  ScriptedWorker.terminated = 0;
  ScriptedWorker.requests = [];
  ScriptedWorker.transfers = [];
  if (script === "cannot be made") {
    Object.assign(globalThis, {
      Worker: function () {
        throw new DOMException("Access to the script is denied.", "SecurityError");
      },
    });
    return;
  }
  ScriptedWorker.script = script;
  Object.assign(globalThis, { Worker: ScriptedWorker });
}

describe("engine operations in a worker", () => {
  const file = new File(["worker test"], "w.txt", { type: "text/plain" });

  it("run on the page's thread when no worker can start", async () => {
    const cases: Array<WorkerScript | "cannot be made"> = [
      "cannot be made",
      (worker) => worker.fail(""),
    ];
    for (const script of cases) {
      withWorker(script);
      const container = Buffer.concat(await encryptFileInWorker(file, "pw"));
      const opened = nodeOpenContainer(container, "pw");
      expect(opened.content.toString()).toBe("worker test");
    }
  });

  it("send the file's bytes, read by the page, once the worker runs, moving their buffer", async () => {
    withWorker((worker) => {
      worker.reply({ kind: "ready" });
      worker.reply({ kind: "done", value: [new Uint8Array(HEADER_LENGTH), new Uint8Array(1)] });
    });
    await encryptFileInWorker(file, "pw");
    const [request] = ScriptedWorker.requests as Array<{
      operation: string;
      args: [Uint8Array, string];
    }>;
    expect(request!.operation).toBe("sealFile");
    const [inner, password] = request!.args;
    expect([Buffer.from(inner).subarray(4).toString(), password]).toEqual([
      '{"name":"w.txt","type":"text/plain"}worker test',
      "pw",
    ]);
    expect(ScriptedWorker.transfers).toEqual([[inner.buffer]]);
    expect((ScriptedWorker.transfers[0] as unknown[])[0]).toBe(inner.buffer);
  });

  it("deliver the worker's result, or its failure with the same name and message", async () => {
    const produced = [new Uint8Array(HEADER_LENGTH), new Uint8Array([1, 2, 3])];
    withWorker((worker) => {
      worker.reply({ kind: "ready" });
      worker.reply({ kind: "done", value: produced });
    });
    expect(await encryptFileInWorker(file, "pw")).toBe(produced);

    const failures: Array<[WorkerScript, string, string]> = [
      [
        (worker) => {
          worker.reply({ kind: "ready" });
          worker.reply({
            kind: "failed",
            error: {
              name: "NotReadableError",
              message: "The file changed while it was being read.",
            },
          });
        },
        "The file changed while it was being read.",
        "NotReadableError: The file changed while it was being read.",
      ],
      [
        (worker) => {
          worker.reply({ kind: "ready" });
          worker.reply({ kind: "failed", error: { name: "OperationError", message: "" } });
        },
        "",
        "OperationError",
      ],
      [
        (worker) => {
          worker.reply({ kind: "ready" });
          worker.fail("Uncaught RangeError: Array buffer allocation failed");
        },
        "Uncaught RangeError: Array buffer allocation failed",
        "Error: Uncaught RangeError: Array buffer allocation failed",
      ],
    ];
    for (const [script, message, text] of failures) {
      withWorker(script);
      const error = await encryptFileInWorker(file, "pw").then(
        () => null,
        (failure: Error) => failure,
      );
      expect([error?.message, String(error)]).toEqual([message, text]);
      expect(ScriptedWorker.terminated).toBe(1);
    }
  });
});

describe("engine failures crossing from the worker", () => {
  it("come back as engine failures of the same kind and message", async () => {
    const failure = EngineError.of("unsupportedVersion", 2);
    withWorker((worker) => {
      worker.reply({ kind: "ready" });
      worker.reply({ kind: "failed", error: reportedError(failure) });
    });
    const error = await encryptFileInWorker(new File(["x"], "x.txt"), "pw").catch(
      (caught: unknown) => caught,
    );
    expect(error).toBeInstanceOf(EngineError);
    expect(error).toMatchObject({ kind: failure.kind, message: failure.message });
    expect(String(error)).toBe(`EngineError: ${failure.message}`);
  });

  it("are reported with the name and message every failure keeps, and the kind only theirs", () => {
    const cases: Array<[string, unknown, string]> = [
      [
        "an engine failure",
        EngineError.of("badSignature"),
        `EngineError: ${failureMessage("badSignature")}`,
      ],
      [
        "a platform exception",
        new DOMException("The file changed while it was being read.", "NotReadableError"),
        "NotReadableError: The file changed while it was being read.",
      ],
      [
        "exhausted memory",
        new RangeError("Array buffer allocation failed"),
        "RangeError: Array buffer allocation failed",
      ],
      ["something thrown that is no error", "odd", "Error: odd"],
    ];
    for (const [label, thrown, text] of cases) {
      const rebuilt = rebuiltError(reportedError(thrown));
      expect([label, String(rebuilt)]).toEqual([label, text]);
      expect([label, rebuilt instanceof EngineError]).toEqual([
        label,
        thrown instanceof EngineError,
      ]);
      if (thrown instanceof EngineError) expect((rebuilt as EngineError).kind).toBe(thrown.kind);
    }
  });
});

describe("text operations in a worker", () => {
  it("ask the worker for the operation and deliver its answer", async () => {
    withWorker((worker) => {
      worker.reply({ kind: "ready" });
      worker.reply({ kind: "done", value: "restored" });
    });
    expect(await decryptTextInWorker("block", "pw")).toBe("restored");
    expect(ScriptedWorker.requests).toEqual([{ operation: "decryptText", args: ["block", "pw"] }]);
    expect(ScriptedWorker.terminated).toBe(1);
  });

  it("run on the page's thread when no worker can start, with the engine's own messages", async () => {
    withWorker("cannot be made");
    const block = await encryptTextInWorker("harbour text", "pw");
    expect(nodeDecryptTextBlock(block, "pw")).toBe("harbour text");
    expect(await decryptTextInWorker(nodeEncryptTextBlock("back", "pw"), "pw")).toBe("back");
    await expect(decryptTextInWorker("no block", "pw")).rejects.toThrow(
      failureMessage("notABlock"),
    );
    await expect(decryptTextInWorker("no block", "pw")).rejects.toThrow(
      expect.objectContaining({ kind: "not-a-block" }),
    );
  });
});

describe("results leaving the worker", () => {
  it("move the buffers of their byte arrays, each once, rather than copying them", () => {
    const header = new Uint8Array(HEADER_LENGTH);
    const body = new Uint8Array(100);
    const shared = new Uint8Array(64);
    const cases: Array<[string, unknown, ArrayBuffer[]]> = [
      ["a container's parts", [header, body], [header.buffer, body.buffer]],
      ["a restored file", { content: body, fileName: "a.txt" }, [body.buffer]],
      ["two views of one buffer", [shared.subarray(0, 8), shared.subarray(8)], [shared.buffer]],
      ["a text", "-----BEGIN", []],
      ["nothing", null, []],
    ];
    for (const [label, value, buffers] of cases) {
      const moved = transferablesOf(value);
      expect([label, moved.length]).toEqual([label, buffers.length]);
      moved.forEach((buffer, i) => expect(buffer).toBe(buffers[i]));
    }
  });
});
