// The engine's worker: file and text operations run here, away from the page's thread,
// because the platform may encrypt and copy a large file's bytes on the calling thread, and
// a large text's encoding and hexadecimal take the calling thread for seconds.
import {
  reportedError,
  runEngineRequest,
  transferablesOf,
  type EngineReply,
  type EngineRequest,
} from "./engineProtocol";

function reply(message: EngineReply, transfer: Transferable[] = []) {
  postMessage(message, { transfer });
}

addEventListener("message", async (event: MessageEvent<EngineRequest>) => {
  try {
    const value = await runEngineRequest(event.data);
    reply({ kind: "done", value }, transferablesOf(value));
  } catch (error) {
    reply({ kind: "failed", error: reportedError(error) });
  }
});

reply({ kind: "ready" });
