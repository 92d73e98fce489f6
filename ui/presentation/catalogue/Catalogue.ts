import type { StringTable } from "./StringTable";

/**
 * Every text of the screens in one interface language: the string table's entries, then the
 * texts that the frame, the panels and the modules show besides them. An entry with a value in
 * its text takes the value and writes it where the language puts it. Names (the brand, the
 * algorithms) are written where they are shown, and the texts that are the same in every
 * language are in `fixedTexts`.
 */
export interface Catalogue extends StringTable {
  // Language switch: this language's own button, and the switch's name in this language.
  readonly languageCaption: string;
  readonly languageSwitchLabel: string;

  // Frame.
  readonly restartNoticeTitle: string;
  readonly restartNotice: string;
  readonly dismiss: string;
  readonly privacyBadgeTitle: string;
  readonly privacyBadgeText: string;
  /** Status bar labels, each with its separator before the value. */
  readonly statusBarEncryption: string;
  readonly statusBarKeyProtection: string;
  readonly statusBarDatabase: string;
  readonly footerPrivacy: string;

  // Status monitor: the state labels, the stages of a large file's operation, the foot.
  readonly statusIdle: string;
  readonly statusSecure: string;
  readonly statusError: string;
  readonly progressRead: string;
  readonly progressSeal: string;
  readonly progressOpen: string;
  readonly progressSave: string;
  readonly hardwareAcceleration: string;
  readonly hardwareAccelerationValue: string;
  readonly memorySandbox: string;
  readonly memorySandboxValue: string;

  // Activity log: the clear command (also a text module's header button) and what it leaves.
  readonly clear: string;
  readonly logCleared: string;

  // Privacy dialog.
  readonly privacyLead: string;
  readonly privacyHeading1: string;
  readonly privacySection1: string;
  readonly privacyHeading2: string;
  readonly privacySection2: string;
  readonly privacyHeading3: string;
  readonly privacySection3: string;
  readonly privacyClosing: string;
  readonly closeLabel: string;
  readonly closeCaption: string;

  // Audit view and its side blocks.
  readonly auditIntro: string;
  readonly auditAlgoLead: string;
  readonly auditAlgoDetail: string;
  readonly auditKdfLead: (iterations: number) => string;
  readonly auditKdfDetail: (iterations: number) => string;
  readonly auditSandboxLead: string;
  readonly auditFormatLead: string;
  readonly auditAdviceHeading: string;
  readonly auditAdvice: string;
  readonly auditBlurbLabel: string;
  readonly auditBlurb: string;
  readonly auditLogoCaption: string;
  readonly auditLogoSubcaption: string;

  // Header buttons of the working modules; the text decryption module also has `clear`.
  readonly clearAll: string;
  readonly importTxt: string;
  readonly reset: string;

  // Credentials panel, and the text modules' action buttons, idle and busy.
  readonly showPassword: string;
  readonly hidePassword: string;
  readonly generatePassword: string;
  /** Stops the operation under way, beside the busy action button. */
  readonly cancelOperation: string;
  readonly encryptContent: string;
  readonly encryptingContent: string;
  readonly decryptContent: string;
  readonly verifyingContent: string;

  // Text modules.
  readonly characterCount: (count: number) => string;

  // File modules: the empty drop zones, the chosen file and the restored file.
  readonly dropFileTitle: string;
  readonly dropFileHint: string;
  readonly dropFileBadge: string;
  readonly dropContainerTitle: string;
  readonly dropContainerHint: string;
  readonly dropContainerBadge: string;
  readonly removeFile: string;
  /** The same, with several files chosen. */
  readonly removeFiles: string;
  readonly fileSize: (kilobytes: string) => string;
  readonly fileType: (type: string) => string;
  readonly containerKind: string;
  readonly originalSize: (kilobytes: string) => string;
  /** Under several chosen files: how many, and their total size. */
  readonly chosenFilesTotal: (count: number, kilobytes: string) => string;
  /** Under the encryption module's drop zone in the window, which alone reads folders. */
  readonly chooseFolder: string;
  /** Saves every result of several files. */
  readonly downloadAll: string;
  /** Saves a restored folder, in place of a file's download button. */
  readonly downloadFolder: string;
  /** After a save in the window: opens the file manager where it went. */
  readonly showInFiles: string;

  // The window's own questions and notices, shown by the desktop: before a close would lose a
  // file result never saved (with `cancelOperation` to stay), and when a long file operation
  // ends while the user is in another window.
  readonly closeUnsavedTitle: string;
  readonly closeUnsavedDetail: string;
  readonly closeUnsavedSave: string;
  readonly closeUnsavedDiscard: string;
  readonly closeUnsavedManyTitle: string;
  readonly closeUnsavedManyDetail: (count: number) => string;
  readonly noticeFileEncrypted: string;
  readonly noticeFileDecrypted: string;
  readonly noticeFileEncryptFailed: string;
  readonly noticeFileDecryptFailed: string;
  readonly noticeReturnToSave: string;
  readonly noticeReturnForDetails: string;
}

/** The key of an entry that is a plain text, with no value to take. */
export type TextKey = {
  [Key in keyof Catalogue]: Catalogue[Key] extends string ? Key : never;
}[keyof Catalogue];
