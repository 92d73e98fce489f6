import { createServer } from "node:http";
import type { AddressInfo } from "node:net";

/**
 * A place elsewhere that would answer: an HTTP listener on this machine's loopback that records
 * every request, so a test can show that the page never reached it.
 */
export interface LoopbackListener {
  readonly origin: string;
  /** The paths requested so far. */
  readonly requests: string[];
  close(): Promise<void>;
}

export async function listenOnLoopback(): Promise<LoopbackListener> {
  const requests: string[] = [];
  const server = createServer((request, response) => {
    requests.push(request.url ?? "");
    response.end("<p>elsewhere</p>");
  });
  await new Promise<void>((listening) => server.listen(0, "127.0.0.1", listening));
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    requests,
    close: () => new Promise((closed) => server.close(() => closed())),
  };
}
