import { sealWithPassword } from "./cipherProfile";
import { bytesToHex } from "./hex";
import {
  BEGIN_MARKER,
  END_MARKER,
  HEADER_LINES,
  IV_LABEL,
  SALT_LABEL,
  type ArmoredTextBlock,
} from "./textBlockFormat";
import { encodeUtf8 } from "./utf8";

/** Encrypts the text exactly as given (untrimmed) into a nine-line block joined by line feeds. */
export async function encryptTextBlock(text: string, password: string): Promise<ArmoredTextBlock> {
  const { salt, iv, sealed } = await sealWithPassword(password, encodeUtf8(text));
  return [
    BEGIN_MARKER,
    ...HEADER_LINES,
    `${SALT_LABEL} ${bytesToHex(salt)}`,
    `${IV_LABEL} ${bytesToHex(iv)}`,
    "",
    bytesToHex(sealed),
    END_MARKER,
  ].join("\n");
}
