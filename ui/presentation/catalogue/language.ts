import type { LanguageCode } from "./languages";
import type { StringTable } from "./StringTable";

/**
 * Views that receive only a table tell the language from it: the English table is the one
 * whose `location` reads "Location"; any other table counts as Spanish.
 */
export function languageOf(t: StringTable): LanguageCode {
  return t.location === "Location" ? "en" : "es";
}

/** Chooses between a view's own English and Spanish wording. */
export function inLanguage(language: LanguageCode, english: string, spanish: string): string {
  return language === "en" ? english : spanish;
}

/** Same choice for views that tell the language from their table. */
export function forTable(t: StringTable, english: string, spanish: string): string {
  return inLanguage(languageOf(t), english, spanish);
}
