export type { StringTable } from "./StringTable";
export { forTable, inLanguage, languageOf, stringTables, type LanguageCode } from "./language";
