import { describe, expect, it } from "vitest";
import { analyzePasswordStrength } from "./index";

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
