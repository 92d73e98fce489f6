import type { Catalogue } from "./Catalogue";
import { en } from "./en";
import { es } from "./es";

/** The interface languages by code, in the order of the language switch's buttons. */
export const catalogues = { en, es } satisfies Record<string, Catalogue>;

export type LanguageCode = keyof typeof catalogues;

export const languageCodes = Object.keys(catalogues) as LanguageCode[];
