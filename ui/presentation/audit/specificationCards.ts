import { CircleCheck, FileText, Key, Shield, type LucideIcon } from "lucide-react";
import type { StringTable } from "../catalogue";

/** A text the view writes itself, English then Spanish. */
export type Bilingual = readonly [english: string, spanish: string];

/** A text that is either the catalogue's, by key, or the view's own pair. */
export type CardText = keyof StringTable | Bilingual;

/** One card of the audit view; its lead line is a bold term, then text in normal weight. */
export interface SpecificationCard {
  readonly glyph: LucideIcon;
  readonly title: keyof StringTable;
  readonly boldLead: Bilingual;
  readonly plainLead?: Bilingual;
  readonly detail: CardText;
}

export const specificationCards: readonly SpecificationCard[] = [
  {
    glyph: Shield,
    title: "specAlgo",
    boldLead: ["AES-GCM-256", "AES-GCM-256"],
    plainLead: ["using a 256-bit key.", "usando una clave de 256 bits."],
    detail: [
      "AES-GCM not only encrypts the data, but provides authenticated encryption. This means it prevents active manipulation attacks: if a single bit of the ciphertext changes or the password is incorrect, decryption validation immediately fails.",
      "AES-GCM no solo cifra los datos, sino que proporciona cifrado autenticado. Esto significa que previene ataques de manipulación activa: si cambia un solo bit del cifrado o la contraseña es incorrecta, la validación de descifrado falla de inmediato.",
    ],
  },
  {
    glyph: Key,
    title: "specKdf",
    boldLead: ["PBKDF2-HMAC-SHA256", "PBKDF2-HMAC-SHA256"],
    plainLead: ["with 100,000 iterations.", "con 100,000 iteraciones."],
    detail: [
      "To counter brute-force and precomputed dictionary attacks, the password is not used directly. PBKDF2 applies 100,000 rounds of HMAC-SHA256 hashing alongside a unique 16-byte random Salt.",
      "Para contrarrestar ataques de fuerza bruta y diccionarios precalculados, la contraseña no se usa directamente. PBKDF2 aplica 100,000 rondas de hashing HMAC-SHA256 junto con un Sal aleatorio único de 16 bytes.",
    ],
  },
  {
    glyph: CircleCheck,
    title: "specSandbox",
    boldLead: ["Zero-Server Philosophy.", "Filosofía de Servidor Cero."],
    detail: "specSandboxText",
  },
  {
    glyph: FileText,
    title: "specFormat",
    boldLead: ["Binary Packaging with Metadata.", "Empaquetado Binario con Metadatos."],
    detail: "specFormatText",
  },
];
