// Builds every shared test vector with Node's own crypto module, independently of the engine;
// only the expected failures come from the engines' table of failures.
// Salts and IVs come from a hash of each case's name, so the files are the same on every run.
import { createHash } from "node:crypto";
import {
  ENGINE_FAILURES,
  failureMessage,
  type EngineErrorKind,
  type EngineFailureName,
} from "../../ui/engine/engineError";
import { blockLines, innerPlaintext, nodeContainer, sealHex, type HexSealed } from "./nodeCipher";
import { tarArchive } from "./tarArchive";

export const PASSWORD = "correct horse battery staple";
export const UNICODE_PASSWORD = "Pässwörd 🔑 ";
export const WRONG_PASSWORD = "correct horse battery stapler";

/** An expected failure: its exact message, and the kind the engine gives it. */
interface Failure {
  error: string;
  kind: EngineErrorKind;
}

/** An expected failure of the engines' table (messages are written there once). */
const failure = (name: EngineFailureName, number?: number): Failure => ({
  error: failureMessage(name, number),
  kind: ENGINE_FAILURES[name].kind,
});
const TEXT_DECRYPTION_FAILED = failure("textOpenFailed");
const NOT_A_BLOCK = failure("notABlock");
const MISSING_METADATA = failure("missingMetadata");
const INVALID_HEX = failure("invalidHex");
const TOO_SMALL = failure("tooSmall");
const BAD_SIGNATURE = failure("badSignature");
const METADATA_TOO_LARGE = failure("metadataTooLarge");
const FILE_DECRYPTION_FAILED = failure("containerOpenFailed");

/**
 * A text-block case: the file holds what a user would paste; `text` is expected, or a failure
 * with exactly the message `error` and of the engine's `kind`.
 */
export interface TextBlockVector {
  file: string;
  password: string;
  text?: string;
  error?: string;
  kind?: EngineErrorKind;
}

/**
 * A container case. On success `fileName` and `mimeType` are null when the field must be
 * absent, `savedName` is the file name every program saves a stored name under (null when none
 * is stored: each program then offers a name of its own), `blobType` is the restored blob's type
 * and `contentHex` its bytes. `restoredFolder` is the folder a program that knows folders
 * restores a folder's archive as (null: it restores a file, as every other program does);
 * `folderError` the message with which such a program restores nothing instead, of the folder
 * failure `folderErrorKind`, while programs that know no folders restore the archive as a file.
 * A failure has exactly the message `error` and is of the engine's `kind`.
 */
export interface ContainerVector {
  file: string;
  password: string;
  fileName?: string | null;
  savedName?: string | null;
  mimeType?: string | null;
  blobType?: string;
  contentHex?: string;
  restoredFolder?: string | null;
  folderError?: string;
  folderErrorKind?: string;
  error?: string;
  kind?: EngineErrorKind;
}

export interface VectorIndex {
  textBlocks: TextBlockVector[];
  containers: ContainerVector[];
}

export interface Vectors {
  files: Map<string, Uint8Array>;
  index: VectorIndex;
}

function fixedBytes(label: string, length: number): Buffer {
  return createHash("sha256").update(label).digest().subarray(0, length);
}

function fixedSealHex(
  label: string,
  plain: Uint8Array,
  password = PASSWORD,
  saltLength = 16,
  ivLength = 12,
): HexSealed {
  const salt = fixedBytes(`${label}/salt`, saltLength);
  const iv = fixedBytes(`${label}/iv`, ivLength);
  return sealHex(plain, password, salt, iv);
}

const utf8 = (text: string) => Buffer.from(text, "utf8");

function textBlockVectors(files: Map<string, Uint8Array>): TextBlockVector[] {
  const cases: TextBlockVector[] = [];
  const add = (file: string, content: string, expected: Omit<TextBlockVector, "file">) => {
    files.set(file, utf8(content));
    cases.push({ file, ...expected });
  };
  const ok = (text: string, password = PASSWORD) => ({ password, text });
  const fails = (failure: Failure, password = PASSWORD) => ({ password, ...failure });

  const basicText = "Meet at the harbour at dawn.";
  const basic = fixedSealHex("basic", utf8(basicText));
  add("good_basic_block.txt", blockLines(basic).join("\n"), ok(basicText));
  cases.push({ file: "good_basic_block.txt", ...fails(TEXT_DECRYPTION_FAILED, WRONG_PASSWORD) });

  const unicodeText = "  Grüße, 世界 😀\nline two\r\n\ttabbed  ";
  const unicode = fixedSealHex("unicode", utf8(unicodeText), UNICODE_PASSWORD);
  add("good_unicode_block.txt", blockLines(unicode).join("\n"), ok(unicodeText, UNICODE_PASSWORD));
  add(
    "good_empty_text_block.txt",
    blockLines(fixedSealHex("empty", new Uint8Array())).join("\n"),
    ok(""),
  );
  const bom = fixedSealHex(
    "bom",
    Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), utf8("after the mark")]),
  );
  add("good_bom_text_block.txt", blockLines(bom).join("\n"), ok("after the mark"));
  const malformed = fixedSealHex("malformed", Buffer.from([0x61, 0xff, 0x62, 0xc3]));
  add("good_malformed_utf8_block.txt", blockLines(malformed).join("\n"), ok("a\uFFFDb\uFFFD"));

  add("good_crlf_block.txt", blockLines(basic).join("\r\n") + "\r\n", ok(basicText));
  add(
    "good_surrounding_blank_lines_block.txt",
    `\n\n \t\u00a0\n${blockLines(basic).join("\n")}\n\n   \u3000\n`,
    ok(basicText),
  );
  const split = basic.sealed
    .toUpperCase()
    .match(/.{1,16}/g)!
    .map((part) => `  ${part.slice(0, 8)} ${part.slice(8)}\t`);
  add(
    "good_split_payload_block.txt",
    [...blockLines(basic).slice(0, 7), ...split, blockLines(basic)[8]].join("\n"),
    ok(basicText),
  );
  const lines = blockLines(basic);
  add("good_headers_removed_block.txt", [lines[0], ...lines.slice(4)].join("\n"), ok(basicText));
  add(
    "good_headers_changed_block.txt",
    [lines[0], "Version: 9.9", "KDF: PBKDF2-HMAC-SHA256 (1 iter)", ...lines.slice(4)].join("\n"),
    ok(basicText),
  );
  add(
    "good_salt_after_payload_block.txt",
    [lines[0], lines[5], "", basic.sealed, lines[4], lines[8]].join("\n"),
    ok(basicText),
  );
  add(
    "good_text_above_marker_block.txt",
    `Forwarded message\nFrom: the harbour master\n${lines.join("\n")}`,
    ok(basicText),
  );
  const second = fixedSealHex("second", utf8("second block"));
  add(
    "good_two_blocks.txt",
    `${lines.join("\n")}\n\n${blockLines(second).join("\n")}`,
    ok(basicText),
  );
  add(
    "good_json_form.json",
    JSON.stringify(
      { version: 1, salt: basic.salt, iv: basic.iv, ciphertext: basic.sealed },
      null,
      2,
    ),
    ok(basicText),
  );
  cases.push({ file: "good_json_form.json", ...fails(TEXT_DECRYPTION_FAILED, WRONG_PASSWORD) });
  const oddLengths = fixedSealHex("odd lengths", utf8("salt of 8, IV of 16"), PASSWORD, 8, 16);
  add(
    "good_json_other_salt_and_iv_lengths.json",
    JSON.stringify({ salt: oddLengths.salt, iv: oddLengths.iv, ciphertext: oddLengths.sealed }),
    ok("salt of 8, IV of 16"),
  );
  add(
    "good_json_duplicate_member.json",
    `{"ciphertext":"00","salt":"${basic.salt}","iv":"${basic.iv}","ciphertext":"${basic.sealed}"}`,
    ok(basicText),
  );

  add(
    "fail_no_empty_line_block.txt",
    lines.filter((line) => line !== "").join("\n"),
    fails(MISSING_METADATA),
  );
  add(
    "fail_quoted_block.txt",
    lines.map((line) => `> ${line}`).join("\n"),
    fails(MISSING_METADATA),
  );
  add("fail_cr_only_block.txt", lines.join("\r"), fails(MISSING_METADATA));
  add("fail_cut_before_end_block.txt", lines.slice(0, 8).join("\n"), fails(NOT_A_BLOCK));
  add("fail_not_a_block.txt", "Dear harbour master, the tide is high.", fails(NOT_A_BLOCK));
  // The empty line above the marker turns the payload on early, so the header lines join it:
  // their digits and letters without spaces are 11 + 21 + 34 units, even, and decryption fails.
  add(
    "fail_blank_above_marker_block.txt",
    `Note\n\n${lines.join("\n")}`,
    fails(TEXT_DECRYPTION_FAILED),
  );
  // With only "Version: 1.0" left, 11 units join the payload and its length turns odd.
  add(
    "fail_blank_above_marker_odd_block.txt",
    `Note\n\n${[lines[0], lines[1], ...lines.slice(4)].join("\n")}`,
    fails(INVALID_HEX),
  );
  add(
    "fail_markers_inside_json.json",
    JSON.stringify({
      salt: basic.salt,
      iv: basic.iv,
      ciphertext: basic.sealed,
      note: "-----BEGIN HARBOR CIPHER TEXT----- -----END HARBOR CIPHER TEXT-----",
    }),
    fails(MISSING_METADATA),
  );
  add(
    "fail_json_non_text_members.json",
    JSON.stringify({ salt: 1234, iv: [basic.iv], ciphertext: { hex: basic.sealed } }),
    fails(NOT_A_BLOCK),
  );
  add(
    "fail_json_missing_member.json",
    JSON.stringify({ salt: basic.salt, ciphertext: basic.sealed }),
    fails(NOT_A_BLOCK),
  );
  add(
    "fail_json_empty_member.json",
    JSON.stringify({ salt: basic.salt, iv: "", ciphertext: basic.sealed }),
    fails(NOT_A_BLOCK),
  );
  add(
    "fail_json_nested.json",
    JSON.stringify({ payload: { salt: basic.salt, iv: basic.iv, ciphertext: basic.sealed } }),
    fails(NOT_A_BLOCK),
  );
  add(
    "fail_json_array.json",
    JSON.stringify([{ salt: basic.salt, iv: basic.iv, ciphertext: basic.sealed }]),
    fails(NOT_A_BLOCK),
  );
  add(
    "fail_json_odd_member.json",
    JSON.stringify({ salt: basic.salt, iv: basic.iv, ciphertext: basic.sealed.slice(1) }),
    fails(INVALID_HEX),
  );
  add(
    "fail_odd_salt_block.txt",
    blockLines({ ...basic, salt: `${basic.salt}0` }).join("\n"),
    fails(INVALID_HEX),
  );
  // A blank IV member decodes to no bytes, which no cipher takes.
  add(
    "fail_json_blank_iv.json",
    JSON.stringify({ salt: basic.salt, iv: " ", ciphertext: basic.sealed }),
    fails(TEXT_DECRYPTION_FAILED),
  );
  const tampered =
    basic.sealed.slice(0, 10) + (basic.sealed[10] === "0" ? "1" : "0") + basic.sealed.slice(11);
  add(
    "fail_tampered_payload_block.txt",
    blockLines({ ...basic, sealed: tampered }).join("\n"),
    fails(TEXT_DECRYPTION_FAILED),
  );
  add(
    "fail_short_sealed_block.txt",
    blockLines({ ...basic, sealed: basic.sealed.slice(0, 30) }).join("\n"),
    fails(TEXT_DECRYPTION_FAILED),
  );
  return cases;
}

function container(label: string, inner: Uint8Array, password = PASSWORD, version = 1): Buffer {
  const salt = fixedBytes(`${label}/salt`, 16);
  const iv = fixedBytes(`${label}/iv`, 12);
  return nodeContainer(inner, password, salt, iv, version);
}

function containerVectors(files: Map<string, Uint8Array>): ContainerVector[] {
  const cases: ContainerVector[] = [];
  const add = (
    file: string,
    bytes: Uint8Array,
    expected: Omit<ContainerVector, "file" | "password"> & { password?: string },
  ) => {
    files.set(file, bytes);
    cases.push({ file, password: PASSWORD, ...expected });
  };
  const restores = (
    fileName: string | null,
    mimeType: string | null,
    blobType: string,
    content: Uint8Array,
    savedName = fileName,
  ) => ({
    fileName,
    savedName,
    mimeType,
    blobType,
    contentHex: Buffer.from(content).toString("hex"),
    restoredFolder: null,
  });
  const fails = (failure: Failure) => failure;
  const meta = (json: string) => utf8(json);

  const notes = utf8("Tide tables\nHigh water 06:12\n");
  const textFile = container(
    "text file",
    innerPlaintext(meta('{"name":"harbour-notes.txt","type":"text/plain"}'), notes),
  );
  add(
    "good_text_file.hcipher",
    textFile,
    restores("harbour-notes.txt", "text/plain", "text/plain", notes),
  );
  cases.push({
    file: "good_text_file.hcipher",
    password: WRONG_PASSWORD,
    ...FILE_DECRYPTION_FAILED,
  });
  add(
    "good_empty_one_letter.hcipher",
    container(
      "empty",
      innerPlaintext(meta('{"name":"a","type":"application/octet-stream"}'), new Uint8Array()),
    ),
    restores("a", "application/octet-stream", "application/octet-stream", new Uint8Array()),
  );
  const allBytes = Uint8Array.from({ length: 256 }, (_, i) => i);
  add(
    "good_binary_content.hcipher",
    container(
      "binary",
      innerPlaintext(meta('{"name":"bytes.dat","type":"application/octet-stream"}'), allBytes),
      UNICODE_PASSWORD,
    ),
    {
      ...restores("bytes.dat", "application/octet-stream", "application/octet-stream", allBytes),
      password: UNICODE_PASSWORD,
    },
  );
  const escapedName = 'say "hi" \\ back\tslash\u0001 ñandú 😀.bin';
  add(
    "good_escaped_name.hcipher",
    container(
      "escaped",
      innerPlaintext(
        meta(
          '{"name":"say \\"hi\\" \\\\ back\\tslash\\u0001 ñandú 😀.bin","type":"Application/X-Custom"}',
        ),
        notes,
      ),
    ),
    restores(
      escapedName,
      "Application/X-Custom",
      "application/x-custom",
      notes,
      'say "hi" \\ back_slash_ ñandú 😀.bin',
    ),
  );
  // JSON leaves a repeated member to the reader; the last one counts, hidden name and all.
  add(
    "good_duplicate_name_members.hcipher",
    container(
      "duplicate name",
      innerPlaintext(meta('{"name":"harmless.txt","type":"text/plain","name":".profile"}'), notes),
    ),
    restores(".profile", "text/plain", "text/plain", notes, "profile"),
  );
  add(
    "good_metadata_without_type.hcipher",
    container("no type", innerPlaintext(meta('{"name":"x.txt"}'), notes)),
    restores("x.txt", null, "", notes),
  );
  add(
    "good_metadata_without_name.hcipher",
    container("no name", innerPlaintext(meta('{"type":"text/plain"}'), notes)),
    restores(null, "text/plain", "text/plain", notes),
  );
  add(
    "good_metadata_number.hcipher",
    container("number", innerPlaintext(meta("42"), notes)),
    restores(null, null, "", notes),
  );
  add(
    "good_metadata_array.hcipher",
    container("array", innerPlaintext(meta('["x.txt","text/plain"]'), notes)),
    restores(null, null, "", notes),
  );
  add(
    "good_metadata_non_text_members.hcipher",
    container("non-text", innerPlaintext(meta('{"name":7,"type":{"main":"text"}}'), notes)),
    restores(null, null, "", notes),
  );
  add(
    "good_metadata_with_spaces_and_bom.hcipher",
    container(
      "spaces",
      innerPlaintext(
        Buffer.concat([
          Buffer.from([0xef, 0xbb, 0xbf]),
          meta(' { "type" : "text/plain" , "name" : "n.txt" } '),
        ]),
        notes,
      ),
    ),
    restores("n.txt", "text/plain", "text/plain", notes),
  );
  add(
    "good_malformed_utf8_in_name.hcipher",
    container(
      "malformed name",
      innerPlaintext(
        Buffer.concat([meta('{"name":"na'), Buffer.from([0xff]), meta('me","type":"text/plain"}')]),
        notes,
      ),
    ),
    restores("na\uFFFDme", "text/plain", "text/plain", notes),
  );
  add(
    "good_non_ascii_type.hcipher",
    container(
      "non-ascii type",
      innerPlaintext(meta('{"name":"n.txt","type":"text/plain; charset=ñ"}'), notes),
    ),
    restores("n.txt", "text/plain; charset=ñ", "", notes),
  );

  // A folder's archive is marked by a third member; readers that know no folders restore the
  // archive as the file its name and type describe. Only the marker "tar" makes a folder.
  const album = tarArchive([
    { path: "Harbour album/", type: "folder" },
    { path: "Harbour album/empty/", type: "folder", mode: 0o700 },
    { path: "Harbour album/tides.sh", content: notes, mode: 0o755 },
  ]);
  add(
    "good_folder_archive.hcipher",
    container(
      "folder",
      innerPlaintext(
        meta('{"name":"Harbour album.tar","type":"application/x-tar","archive":"tar"}'),
        album,
      ),
    ),
    {
      ...restores("Harbour album.tar", "application/x-tar", "application/x-tar", album),
      restoredFolder: "Harbour album",
    },
  );
  // A sparse file's holes would be written as zeros: 64 GiB from 512 bytes of data.
  const holes = tarArchive([
    { path: "Harbour album/", type: "folder" },
    {
      path: "Harbour album/holes.bin",
      content: Buffer.alloc(512, 0x68),
      sparse: { form: "pax", size: 64 * 2 ** 30 },
    },
  ]);
  add(
    "fail_folder_sparse_entry.hcipher",
    container(
      "sparse folder",
      innerPlaintext(
        meta('{"name":"Harbour album.tar","type":"application/x-tar","archive":"tar"}'),
        holes,
      ),
    ),
    {
      ...restores("Harbour album.tar", "application/x-tar", "application/x-tar", holes),
      restoredFolder: "Harbour album",
      folderError:
        'The folder\'s archive holds a sparse file "Harbour album/holes.bin", which a restored folder may not hold, so nothing was restored.',
      folderErrorKind: "refused-entry",
    },
  );
  for (const [file, label, json] of [
    [
      "good_tar_file_without_marker.hcipher",
      "tar file",
      '{"name":"backup.tar","type":"application/x-tar"}',
    ],
    [
      "good_archive_marker_unknown.hcipher",
      "unknown marker",
      '{"name":"backup.tar","type":"application/x-tar","archive":"zip"}',
    ],
    [
      "good_archive_marker_not_text.hcipher",
      "marker not text",
      '{"name":"backup.tar","type":"application/x-tar","archive":true}',
    ],
  ]) {
    add(
      file!,
      container(label!, innerPlaintext(meta(json!), album)),
      restores("backup.tar", "application/x-tar", "application/x-tar", album),
    );
  }

  add("fail_too_small_40.hcipher", textFile.subarray(0, 40), fails(TOO_SMALL));
  add("fail_header_only_41.hcipher", textFile.subarray(0, 41), fails(FILE_DECRYPTION_FAILED));
  add(
    "fail_body_shorter_than_tag.hcipher",
    textFile.subarray(0, 51),
    fails(FILE_DECRYPTION_FAILED),
  );
  add(
    "fail_tag_only_57.hcipher",
    container("tag only", new Uint8Array()),
    fails(FILE_DECRYPTION_FAILED),
  );
  add(
    "fail_inner_three_bytes.hcipher",
    container("three bytes", Buffer.from([0, 0, 0])),
    fails(FILE_DECRYPTION_FAILED),
  );
  // The metadata alone is valid JSON, so only the length check can refuse these two.
  add(
    "fail_metadata_length_overflow.hcipher",
    container("overflow", innerPlaintext(meta('{"name":"a","type":"b"}'), new Uint8Array(), 1000)),
    fails(FILE_DECRYPTION_FAILED),
  );
  add(
    "fail_metadata_length_max.hcipher",
    container(
      "max length",
      innerPlaintext(meta('{"name":"a","type":"b"}'), new Uint8Array(), 0xffffffff),
    ),
    fails(FILE_DECRYPTION_FAILED),
  );
  // Valid metadata, whole and sealed, but longer than any reader need hold.
  add(
    "fail_metadata_over_1_mib.hcipher",
    container(
      "over 1 MiB",
      innerPlaintext(meta(`{"name":"a","type":"b","pad":"${"x".repeat(1 << 20)}"}`), notes),
    ),
    fails(METADATA_TOO_LARGE),
  );
  add(
    "fail_metadata_null.hcipher",
    container("null", innerPlaintext(meta("null"), notes)),
    fails(FILE_DECRYPTION_FAILED),
  );
  add(
    "fail_metadata_malformed_utf8_outside_string.hcipher",
    container(
      "malformed outside",
      innerPlaintext(
        Buffer.concat([meta('{"name":"a",'), Buffer.from([0xff]), meta('"type":"b"}')]),
        notes,
      ),
    ),
    fails(FILE_DECRYPTION_FAILED),
  );
  const metadataOfTextFile = meta('{"name":"harbour-notes.txt","type":"text/plain"}');
  for (const version of [0, 2, 255]) {
    add(
      `fail_version_${version}.hcipher`,
      container(`version ${version}`, innerPlaintext(metadataOfTextFile, notes), PASSWORD, version),
      fails(failure("unsupportedVersion", version)),
    );
  }
  add(
    "fail_plain_text.hcipher",
    utf8("This is a plain text file that was only renamed.\n"),
    fails(BAD_SIGNATURE),
  );
  add(
    "fail_lowercase_signature.hcipher",
    Buffer.concat([utf8("harborcipher"), textFile.subarray(12)]),
    fails(BAD_SIGNATURE),
  );
  const tamperedFile = Buffer.from(textFile);
  tamperedFile[tamperedFile.length - 1]! ^= 0x01;
  add("fail_tampered_tag.hcipher", tamperedFile, fails(FILE_DECRYPTION_FAILED));
  return cases;
}

export function buildVectors(): Vectors {
  const files = new Map<string, Uint8Array>();
  const textBlocks = textBlockVectors(files);
  const containers = containerVectors(files);
  return { files, index: { textBlocks, containers } };
}
