export type { Catalogue, TextKey } from "./Catalogue";
export { fixedTexts } from "./fixedTexts";
export { forTable, inLanguage, languageOf } from "./language";
export {
  catalogues,
  catalogues as stringTables,
  languageCodes,
  type LanguageCode,
} from "./languages";
export type { StringTable } from "./StringTable";
