import {
  readContainer,
  readFileToSeal,
  type ContainerBytes,
  type OpenedFile,
  type ReadProgress,
} from "../../engine";
import {
  rebuiltError,
  runEngineRequest,
  type EngineOperation,
  type EngineReply,
  type EngineRequest,
  type EngineResult,
  transferablesOf,
} from "./engineProtocol";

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
 * or text is sealed and copied. Where no worker can start, the operation runs on the page's
 * thread instead, as it would without workers. The request, with the bytes it moves, is sent
 * only once the worker runs, so that the page still holds them if it must fall back.
 */
function inWorker<K extends EngineOperation>(
  request: EngineRequest & { readonly operation: K },
): Promise<EngineResult<K>> {
  type T = EngineResult<K>;
  const onPageThread = () => runEngineRequest(request) as Promise<T>;
  const worker = startWorker();
  if (worker === null) return onPageThread();
  return new Promise<T>((resolve, reject) => {
    let started = false;
    worker.onmessage = (event: MessageEvent<EngineReply>) => {
      const reply = event.data;
      if (reply.kind === "ready") {
        started = true;
        worker.postMessage(request, transferablesOf(request.args));
        return;
      }
      worker.terminate();
      if (reply.kind === "done") resolve(reply.value as T);
      else reject(rebuiltError(reply.error));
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
  });
}

/** Reads the file on the page's thread, then seals it in the worker. */
export async function encryptFileInWorker(
  file: File,
  password: string,
  onProgress?: ReadProgress,
): Promise<ContainerBytes> {
  const inner = await readFileToSeal(file, onProgress);
  return inWorker({ operation: "sealFile", args: [inner, password] });
}

/** Reads the container on the page's thread, then opens it in the worker. */
export async function decryptContainerInWorker(
  file: Blob,
  password: string,
  onProgress?: ReadProgress,
): Promise<OpenedFile> {
  const container = await readContainer(file, onProgress);
  return inWorker({ operation: "openFile", args: [container, password] });
}

export function encryptTextInWorker(text: string, password: string): Promise<string> {
  return inWorker({ operation: "encryptText", args: [text, password] });
}

export function decryptTextInWorker(block: string, password: string): Promise<string> {
  return inWorker({ operation: "decryptText", args: [block, password] });
}
