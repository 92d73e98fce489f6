import { afterEach, describe, expect, it, vi } from "vitest";
import { analyzePasswordStrength, generatePassword } from "./index";

const VERY_WEAK = "Vulnerable password. Combine uppercase, numbers, and symbols.";
const MEDIUM =
  "Moderate strength. Adding special characters or greater length will increase security.";
const STRONG = "Highly secure password for daily use.";
const EXCELLENT =
  "Excellent level of corporate security! Complies with military AES-256 standards.";
const TOO_SHORT = "Too short (minimum 8 characters).";
const CASES = "Use both uppercase and lowercase letters.";
const NUMBERS = "Add numbers.";
const SPECIAL = "Add special characters (#, $, %, etc.).";

describe("analyzePasswordStrength", () => {
  it.each([
    ["the empty password", "", 0, "Empty", "Enter a password to analyze its strength."],
    ["three lower-case letters", "abc", 0, "Very Weak", VERY_WEAK],
    ["seven digits", "1234567", 0, "Very Weak", VERY_WEAK],
    ["seven characters of all four classes", "aB3$xY7", 1, "Weak", TOO_SHORT],
    ["three characters of three classes", "aB3", 1, "Weak", `${TOO_SHORT} ${SPECIAL}`],
    ["eight lower-case letters", "abcdefgh", 1, "Weak", `${CASES} ${NUMBERS} ${SPECIAL}`],
    ["four pictographs (length 8, class other)", "😀😀😀😀", 1, "Weak", `${CASES} ${NUMBERS}`],
    ["an accented letter, which is other", "ábcdefgh", 1, "Weak", `${CASES} ${NUMBERS}`],
    ["a space, which is other", "abcd efgh", 1, "Weak", `${CASES} ${NUMBERS}`],
    ["twelve lower-case letters", "abcdefghijkl", 2, "Medium", MEDIUM],
    ["nine characters of all four classes", "aB3$xY7%q", 2, "Medium", MEDIUM],
    ["eleven characters of three classes", "aB3xY7qZ1cd", 2, "Medium", MEDIUM],
    ["ten characters of all four classes", "aB3$xY7%qZ", 3, "Strong", STRONG],
    ["twelve characters of three classes", "aB3xY7qZ1cde", 3, "Strong", STRONG],
    ["sixteen characters without digits", "aB#cD$eF%gH&iJ*k", 3, "Strong", STRONG],
    ["twelve characters of all four classes", "aB3$xY7%qZ1!", 4, "Excellent", EXCELLENT],
  ])("scores %s", (_, password, score, label, feedback) => {
    expect(analyzePasswordStrength(password)).toEqual({ score, label, feedback });
  });
});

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
