import { afterEach, describe, expect, it, vi } from "vitest";
import { generatePassword } from "./index";

const ALPHABET =
  "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!@#$%^&*()_+-=[]{}|;:,.<>?";

/** Replaces the random source with fixed draws, one list per call. */
function drawing(...draws: number[][]) {
  const queue = [...draws];
  return vi
    .spyOn(globalThis.crypto, "getRandomValues")
    .mockImplementation(<T extends ArrayBufferView | null>(array: T): T => {
      (array as unknown as Uint32Array).set(queue.shift()!);
      return array;
    });
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe("generatePassword", () => {
  it("maps one draw of sixteen 32-bit values onto the alphabet by plain modulo", () => {
    const random = drawing([
      0,
      25,
      26,
      51,
      52,
      61,
      62,
      87,
      88,
      175,
      176,
      2 ** 32 - 1,
      2 ** 32 - 48,
      2 ** 32 - 49,
      100,
      1000,
    ]);
    expect(generatePassword()).toBe("azAZ09!?a?aVa?mG");
    expect(random).toHaveBeenCalledOnce();
    const [array] = random.mock.calls[0]!;
    expect(array).toBeInstanceOf(Uint32Array);
    expect((array as Uint32Array).length).toBe(16);
  });

  it("uses the 88 characters in their order", () => {
    const positions = Array.from({ length: 6 }, (_, call) =>
      Array.from({ length: 16 }, (_, i) => call * 16 + i),
    );
    drawing(...positions);
    const drawn = positions.map(() => generatePassword()).join("");
    expect(drawn.slice(0, 88)).toBe(ALPHABET);
    expect(drawn.slice(88)).toBe(ALPHABET.slice(0, 8));
  });

  it("gives sixteen alphabet characters, different every time", () => {
    const passwords = Array.from({ length: 200 }, generatePassword);
    for (const password of passwords) {
      expect(password).toMatch(/^[a-zA-Z0-9!@#$%^&*()_+\-=[\]{}|;:,.<>?]{16}$/);
    }
    expect(new Set(passwords).size).toBe(passwords.length);
  });
});
