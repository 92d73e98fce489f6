import { decryptContainer, encryptFileToContainer, type DecryptedFileResult } from "../../engine";
import type { FileEngineReply, FileEngineRequest, ReportedError } from "./fileEngineProtocol";

/** An error with the name and message of one raised in the worker, so it reads the same. */
function rebuilt(error: ReportedError): Error {
  return Object.assign(new Error(error.message), { name: error.name });
}

function startWorker(): Worker | null {
  if (typeof Worker !== "function") return null;
  try {
    return new Worker(new URL("./fileEngineWorker.ts", import.meta.url), { type: "module" });
  } catch {
    return null;
  }
}

/**
 * Runs one container operation in a worker of its own, so the page stays live while a large
 * file is read, sealed and copied. Where no worker can start, the operation runs on the page's
 * thread instead, as it would without workers.
 */
function inWorker<T>(request: FileEngineRequest, onPageThread: () => Promise<T>): Promise<T> {
  const worker = startWorker();
  if (worker === null) return onPageThread();
  return new Promise<T>((resolve, reject) => {
    let started = false;
    worker.onmessage = (event: MessageEvent<FileEngineReply>) => {
      const reply = event.data;
      if (reply.kind === "ready") {
        started = true;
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

export function encryptFileInWorker(file: File, password: string): Promise<Blob> {
  return inWorker({ operation: "encrypt", file, password }, () =>
    encryptFileToContainer(file, password),
  );
}

export function decryptContainerInWorker(
  file: Blob,
  password: string,
): Promise<DecryptedFileResult> {
  return inWorker({ operation: "decrypt", file, password }, () => decryptContainer(file, password));
}
