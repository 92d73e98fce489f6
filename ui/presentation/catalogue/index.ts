export type { Catalogue, TextKey } from "./Catalogue";
export { fixedTexts } from "./fixedTexts";
export { catalogues, languageCodes, type LanguageCode } from "./languages";
export type { StringTable } from "./StringTable";
