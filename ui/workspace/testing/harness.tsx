import "@testing-library/jest-dom/vitest";
import { act, cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { MotionGlobalConfig } from "motion/react";
import { afterEach, vi } from "vitest";
import { Workspace } from "../Workspace";

// Every operation derives a key with 100,000 PBKDF2 rounds, for real.
vi.setConfig({ testTimeout: 30_000 });

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  vi.useRealTimers();
  Reflect.deleteProperty(globalThis, "jest");
});

// Captured before any test fakes the timers: the engine's key derivation takes real time.
const realSetTimeout = globalThis.setTimeout;

function readBlob<T>(read: (reader: FileReader) => void): Promise<T> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as T);
    reader.onerror = () => reject(reader.error);
    read(reader);
  });
}

/** jsdom's Blob lacks the reading methods that the web view's has; FileReader provides them. */
export function installBlobReading() {
  Blob.prototype.text ??= function (this: Blob) {
    return readBlob<string>((reader) => reader.readAsText(this));
  };
  Blob.prototype.arrayBuffer ??= function (this: Blob) {
    return readBlob<ArrayBuffer>((reader) => reader.readAsArrayBuffer(this));
  };
}

/** A download as the page started it: the link's target and name, and what it pointed to. */
export interface StartedDownload {
  readonly name: string;
  /** The name the address's fragment hands the window's shell. */
  readonly nameInAddress: string | undefined;
  readonly blob: Blob;
  readonly linkInDocument: boolean;
}

/**
 * Records the downloads the page starts. jsdom has no object addresses, so a small registry
 * plays that part; it also shows whether each address was released.
 */
export function recordDownloads() {
  const live = new Map<string, Blob>();
  const started: StartedDownload[] = [];
  let counter = 0;
  URL.createObjectURL = (blob: Blob) => {
    const address = `blob:test/${++counter}`;
    live.set(address, blob as Blob);
    return address;
  };
  URL.revokeObjectURL = (address: string) => void live.delete(address);
  vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (
    this: HTMLAnchorElement,
  ) {
    // A blob address resolves without its fragment, which carries the name for the window.
    const [address, fragment] = this.href.split("#");
    started.push({
      name: this.download,
      nameInAddress: fragment === undefined ? undefined : decodeURIComponent(fragment),
      blob: live.get(address!)!,
      linkInDocument: this.isConnected,
    });
  });
  return { started, liveAddresses: () => live.size };
}

/** Fakes the timers only, so promises and the engine's real work still run. */
export function installFakeClock() {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval"] });
  // Testing Library drains React's work with a zero timer and advances it only when it sees
  // Jest's clock; this lets it drive Vitest's.
  Object.assign(globalThis, {
    jest: { advanceTimersByTime: (ms: number) => vi.advanceTimersByTime(ms) },
  });
}

/** Renders the whole workspace with fake timers and instant transitions. */
export function renderWorkspace() {
  MotionGlobalConfig.skipAnimations = true;
  installFakeClock();
  const user = userEvent.setup({ advanceTimers: (ms) => vi.advanceTimersByTime(ms) });
  const view = render(<Workspace />);
  return { user, ...view };
}

/** Moves the fake clock on, letting React apply what the timers did. */
export async function advance(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

/** Selects a module and lets its view enter. */
export async function openModule(user: ReturnType<typeof renderWorkspace>["user"], label: string) {
  await user.click(screen.getByRole("button", { name: label }));
  await advance(200);
}

/** Lets real time pass while the fake clock stands still. */
export async function letRealTimePass(ms: number) {
  await act(async () => {
    await new Promise((resolve) => realSetTimeout(resolve, ms));
  });
}

/** Lets real time pass (for the key derivation) until `done` holds. */
export async function settle(done: () => boolean, limitMs = 20_000) {
  for (let waited = 0; !done(); waited += 10) {
    if (waited > limitMs) throw new Error("the operation did not finish in time");
    await act(async () => {
      await new Promise((resolve) => realSetTimeout(resolve, 10));
    });
  }
}

export function statusLabel() {
  return screen.getByTestId("status-label").textContent;
}

export function statusMessage() {
  return screen.getByTestId("status-message").textContent;
}

/** The log console's entries, newest first, as "TYPE message". */
export function logLines(): string[] {
  const console = screen.getByRole("region", {
    name: /Engine Logs Console|Consola de Logs del Motor/,
  });
  return Array.from(console.querySelectorAll("li")).map(
    (item) =>
      `${item.querySelector("span:last-child")!.textContent} ${item.querySelector("p")!.textContent}`,
  );
}
