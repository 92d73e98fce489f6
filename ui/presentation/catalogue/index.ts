export type { Catalogue, TextKey } from "./Catalogue";
export { fixedTexts } from "./fixedTexts";
export { formatKilobytes } from "./numbers";
export { catalogues, languageCodes, type LanguageCode } from "./languages";
export type { StringTable } from "./StringTable";
