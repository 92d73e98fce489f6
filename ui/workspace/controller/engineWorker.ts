// The engine's worker: file and text operations run here, away from the page's thread,
// because the platform may encrypt and copy a large file's bytes on the calling thread, and
// a large text's encoding and hexadecimal take the calling thread for seconds.
import {
  runEngineRequest,
  transferablesOf,
  type EngineReply,
  type EngineRequest,
  type ReportedError,
} from "./engineProtocol";

function reply(message: EngineReply, transfer: Transferable[] = []) {
  postMessage(message, { transfer });
}

function reported(error: unknown): ReportedError {
  if (error instanceof Error || error instanceof DOMException)
    return { name: error.name, message: error.message };
  return { name: "Error", message: String(error) };
}

addEventListener("message", async (event: MessageEvent<EngineRequest>) => {
  try {
    const value = await runEngineRequest(event.data);
    reply({ kind: "done", value }, transferablesOf(value));
  } catch (error) {
    reply({ kind: "failed", error: reported(error) });
  }
});

reply({ kind: "ready" });
