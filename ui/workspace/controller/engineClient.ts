import type { ContainerBytes, OpenedFile, ReadProgress } from "../../engine";
import {
  runEngineRequest,
  type EngineOperation,
  type EngineReply,
  type EngineRequest,
  type EngineResult,
  type ReportedError,
} from "./engineProtocol";

/** An error with the name and message of one raised in the worker, so it reads the same. */
function rebuilt(error: ReportedError): Error {
  return Object.assign(new Error(error.message), { name: error.name });
}

function startWorker(): Worker | null {
  if (typeof Worker !== "function") return null;
  try {
    return new Worker(new URL("./engineWorker.ts", import.meta.url), { type: "module" });
  } catch {
    return null;
  }
}

/**
 * Runs one engine operation in a worker of its own, so the page stays live while a large file
 * or text is read, sealed and copied. Where no worker can start, the operation runs on the
 * page's thread instead, as it would without workers.
 */
function inWorker<K extends EngineOperation>(
  request: EngineRequest & { readonly operation: K },
  onProgress: ReadProgress = () => {},
): Promise<EngineResult<K>> {
  type T = EngineResult<K>;
  const onPageThread = () => runEngineRequest(request, onProgress) as Promise<T>;
  const worker = startWorker();
  if (worker === null) return onPageThread();
  return new Promise<T>((resolve, reject) => {
    let started = false;
    worker.onmessage = (event: MessageEvent<EngineReply>) => {
      const reply = event.data;
      if (reply.kind === "ready") {
        started = true;
        return;
      }
      if (reply.kind === "progress") {
        onProgress(reply.read, reply.total);
        return;
      }
      worker.terminate();
      if (reply.kind === "done") resolve(reply.value as T);
      else reject(rebuilt(reply.error));
    };
    worker.onmessageerror = () => {
      worker.terminate();
      reject(new Error("The result could not be received from the background worker."));
    };
    worker.onerror = (event) => {
      event.preventDefault();
      worker.terminate();
      if (started) reject(new Error(event.message || "The background worker stopped."));
      else onPageThread().then(resolve, reject);
    };
    worker.postMessage(request);
  });
}

export function encryptFileInWorker(
  file: File,
  password: string,
  onProgress?: ReadProgress,
): Promise<ContainerBytes> {
  return inWorker({ operation: "encryptFile", args: [file, password] }, onProgress);
}

export function decryptContainerInWorker(
  file: Blob,
  password: string,
  onProgress?: ReadProgress,
): Promise<OpenedFile> {
  return inWorker({ operation: "decryptFile", args: [file, password] }, onProgress);
}

export function encryptTextInWorker(text: string, password: string): Promise<string> {
  return inWorker({ operation: "encryptText", args: [text, password] });
}

export function decryptTextInWorker(block: string, password: string): Promise<string> {
  return inWorker({ operation: "decryptText", args: [block, password] });
}
