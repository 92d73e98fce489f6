// The file engine's worker: the container operations run here, away from the page's thread,
// because the platform may encrypt and copy a large file's bytes on the calling thread.
import { decryptContainer, encryptFileToContainer } from "../../engine";
import type { FileEngineReply, FileEngineRequest, ReportedError } from "./fileEngineProtocol";

function reply(message: FileEngineReply) {
  postMessage(message);
}

function reported(error: unknown): ReportedError {
  if (error instanceof Error || error instanceof DOMException)
    return { name: error.name, message: error.message };
  return { name: "Error", message: String(error) };
}

addEventListener("message", async (event: MessageEvent<FileEngineRequest>) => {
  const request = event.data;
  try {
    reply({
      kind: "done",
      value:
        request.operation === "encrypt"
          ? await encryptFileToContainer(request.file, request.password)
          : await decryptContainer(request.file, request.password),
    });
  } catch (error) {
    reply({ kind: "failed", error: reported(error) });
  }
});

reply({ kind: "ready" });
