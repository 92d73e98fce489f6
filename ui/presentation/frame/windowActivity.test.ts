// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { followWindowActivity, idleAfterMs } from "./windowActivity";

const idle = () => document.documentElement.hasAttribute("data-idle");
let stop: () => void;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "performance"] });
  stop = followWindowActivity();
});

afterEach(() => {
  stop();
  vi.useRealTimers();
});

describe("the page at rest", () => {
  it("holds still after a while without input, and moves again at the next input", async () => {
    await vi.advanceTimersByTimeAsync(idleAfterMs - 1);
    expect(idle()).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(idle()).toBe(true);

    for (const event of [
      new KeyboardEvent("keydown"),
      new MouseEvent("pointermove", { screenX: 10, screenY: 20 }),
    ]) {
      window.dispatchEvent(event);
      expect(idle()).toBe(false);
      await vi.advanceTimersByTimeAsync(idleAfterMs);
      expect(idle()).toBe(true);
    }
  });

  it("takes no pointer move for input unless the pointer went somewhere", async () => {
    const at = (x: number) => new MouseEvent("pointermove", { screenX: x, screenY: 5 });
    window.dispatchEvent(at(1));
    await vi.advanceTimersByTimeAsync(idleAfterMs);
    expect(idle()).toBe(true);
    // The engine's own move where the pointer rests, after a layout.
    window.dispatchEvent(at(1));
    expect(idle()).toBe(true);
    window.dispatchEvent(at(2));
    expect(idle()).toBe(false);
  });

  it("counts the quiet from the last input, however much came before", async () => {
    for (let i = 0; i < 5; i++) {
      await vi.advanceTimersByTimeAsync(idleAfterMs / 2);
      window.dispatchEvent(new Event("pointerdown"));
    }
    await vi.advanceTimersByTimeAsync(idleAfterMs - 1);
    expect(idle()).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(idle()).toBe(true);
  });

  it("moves again when what the page shows changes, as a status does", async () => {
    const status = document.createElement("p");
    document.body.append(status);
    await vi.advanceTimersByTimeAsync(idleAfterMs);
    expect(idle()).toBe(true);
    status.textContent = "File encrypted successfully.";
    // Observers report at the end of the task.
    await vi.advanceTimersByTimeAsync(0);
    expect(idle()).toBe(false);
    status.remove();
  });
});
