import type { LanguageCode } from "../catalogue";

export interface PrivacyDialogTexts {
  readonly lead: string;
  readonly heading1: string;
  readonly section1: string;
  readonly heading2: string;
  readonly section2: string;
  readonly heading3: string;
  readonly section3: string;
  readonly closing: string;
}

export const privacyDialogTexts: Readonly<Record<LanguageCode, PrivacyDialogTexts>> = {
  en: {
    lead: "Harbor Cipher does not collect, store, transmit, or share any personal information, files, or telemetry.",
    heading1: "1. 100% Local Execution",
    section1:
      "All encryption and decryption operations run strictly inside your local device's memory using the standard W3C WebCrypto API. Your passwords, raw texts, and files never leave your device.",
    heading2: "2. No Telemetry or Trackers",
    section2:
      "There are no tracking SDKs, advertising code, cookies, or database logs in this application.",
    heading3: "3. U.S. Export Control Compliance",
    section3:
      "This software is subject to United States export controls. By using this application, you agree to comply with all applicable export laws and warrant that you are not located in, under the control of, or a national or resident of any country subject to a U.S. embargo (including Cuba, Iran, North Korea, Sudan, Syria, or the Crimea/Donetsk/Luhansk regions of Ukraine) or on the U.S. Treasury Department's Specially Designated Nationals List or the U.S. Commerce Department's Denied Persons List.",
    closing: "For verification, you can inspect the open-source code directly.",
  },
  es: {
    lead: "Harbor Cipher no recopila, almacena, transmite ni comparte ningún tipo de información personal, archivos o telemetría.",
    heading1: "1. Ejecución 100% Local",
    section1:
      "Todas las operaciones de cifrado y descifrado se ejecutan estrictamente en la memoria de tu dispositivo local utilizando la API estándar WebCrypto de W3C. Tus contraseñas, textos y archivos nunca salen del dispositivo.",
    heading2: "2. Sin Telemetría ni Rastreadores",
    section2:
      "No existen SDKs de seguimiento, códigos publicitarios, cookies o registros de bases de datos en esta aplicación.",
    heading3: "3. Cumplimiento de Controles de Exportación de EE. UU.",
    section3:
      "Este software está sujeto a los controles de exportación de los Estados Unidos. Al usar esta aplicación, te comprometes a cumplir con todas las leyes de exportación aplicables y declaras que no te encuentras en, bajo el control de, ni eres ciudadano o residente de ningún país sujeto a un embargo de los EE. UU. (incluyendo Cuba, Irán, Corea del Norte, Sudán, Siria o las regiones de Crimea/Donetsk/Luhansk en Ucrania) ni figuras en la lista de Nacionales Especialmente Designados del Departamento del Tesoro de los EE. UU. o en la lista de Personas Denegadas del Departamento de Comercio de los EE. UU.",
    closing: "Para verificarlo, puedes inspeccionar el código fuente directamente.",
  },
};
