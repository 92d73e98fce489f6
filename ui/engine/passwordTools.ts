// The password tools of the encryption forms: a strength score with a line of advice, and a
// generator of random passwords.
import { randomUint32s } from "./cipher";

/** A password's score from 0 to 4 with an English word and advice line for it. */
export interface PasswordStrength {
  score: 0 | 1 | 2 | 3 | 4;
  label: string;
  feedback: string;
}

const EMPTY: PasswordStrength = {
  score: 0,
  label: "Empty",
  feedback: "Enter a password to analyze its strength.",
};

const VERDICTS = [
  {
    label: "Very Weak",
    feedback: "Vulnerable password. Combine uppercase, numbers, and symbols.",
  },
  // At score 1 the feedback is the advice list instead.
  { label: "Weak", feedback: "" },
  {
    label: "Medium",
    feedback:
      "Moderate strength. Adding special characters or greater length will increase security.",
  },
  { label: "Strong", feedback: "Highly secure password for daily use." },
  {
    label: "Excellent",
    feedback: "Excellent level of corporate security! Complies with military AES-256 standards.",
  },
] as const;

/**
 * Counts four criteria: at least 8 UTF-16 units, at least 12, at least three character classes,
 * and all four classes with at least 10 units. Only ASCII letters and digits are letters and
 * digits here; everything else, accented letters and each half of a surrogate pair included,
 * is "other".
 */
export function analyzePasswordStrength(password: string): PasswordStrength {
  if (password === "") return EMPTY;
  const length = password.length;
  const upper = /[A-Z]/.test(password);
  const lower = /[a-z]/.test(password);
  const digit = /[0-9]/.test(password);
  const other = /[^A-Za-z0-9]/.test(password);
  const classes = [upper, lower, digit, other].filter(Boolean).length;
  const score = [length >= 8, length >= 12, classes >= 3, classes === 4 && length >= 10].filter(
    Boolean,
  ).length as PasswordStrength["score"];
  const verdict = VERDICTS[score];
  if (score !== 1) return { score, ...verdict };
  const advice = [
    length < 8 && "Too short (minimum 8 characters).",
    !(upper && lower) && "Use both uppercase and lowercase letters.",
    !digit && "Add numbers.",
    !other && "Add special characters (#, $, %, etc.).",
  ].filter((item) => item !== false);
  return { score, label: verdict.label, feedback: advice.join(" ") };
}

const ALPHABET =
  "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!@#$%^&*()_+-=[]{}|;:,.<>?";
const PASSWORD_LENGTH = 16;

/**
 * Sixteen characters from the 88-character alphabet, one draw of sixteen 32-bit values reduced
 * by plain modulo (no rejection, so "a" to "V" are very slightly likelier). No class is forced.
 */
export function generatePassword(): string {
  let password = "";
  for (const value of randomUint32s(PASSWORD_LENGTH)) password += ALPHABET[value % ALPHABET.length];
  return password;
}
