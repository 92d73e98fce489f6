import { randomUint32s } from "./randomSource";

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
