// The page's side of the protocol between the page and the window's shell, which docs/window.md
// describes whole: the routes the page asks, the form of handles and job ids, the answers it reads
// and the calls the shell makes into the page. Everything that speaks to the shell, and the tests'
// fake of it, takes these from here; protocol.test.ts holds them against the document.
import type { ShellFile, WorkingTabId } from "../../model/types";

/** Every route under `/native/`, by its kind; a placeholder stands for a handle or job id. */
export const routes = {
  offers: { method: "GET", path: "/native/offers", part: "offers" },
  chosen: { method: "POST", path: "/native/chosen", part: "work" },
  choose_folder: { method: "POST", path: "/native/choose-folder", part: "work" },
  upload: { method: "POST", path: "/native/upload", part: "work" },
  upload_piece: { method: "POST", path: "/native/upload/<handle>", part: "work" },
  seal: { method: "POST", path: "/native/seal/<handle>", part: "work" },
  open: { method: "POST", path: "/native/open/<handle>", part: "work" },
  job: { method: "GET", path: "/native/job/<job>", part: "work" },
  job_cancel: { method: "POST", path: "/native/job/<job>/cancel", part: "work" },
  job_save: { method: "POST", path: "/native/job/<job>/save", part: "work" },
  job_discard: { method: "POST", path: "/native/job/<job>/discard", part: "work" },
  job_show: { method: "POST", path: "/native/job/<job>/show", part: "work" },
  notice: { method: "POST", path: "/native/notice", part: "notice" },
  clipboard: { method: "POST", path: "/native/clipboard", part: "clipboard" },
} as const;

export type RouteKind = keyof typeof routes;

type PlaceholdersOf<Path> = Path extends `${string}<${infer Name}>${infer Rest}`
  ? Name | PlaceholdersOf<Rest>
  : never;

/** The handle or job id each placeholder of a route's path stands for. */
export type RouteValues<Kind extends RouteKind> = Readonly<
  Record<PlaceholdersOf<(typeof routes)[Kind]["path"]>, string>
>;

type FixedKind = {
  [Kind in RouteKind]: keyof RouteValues<Kind> extends never ? Kind : never;
}[RouteKind];

const routeKinds = Object.keys(routes) as RouteKind[];

/** Whether `value` has the one form of a handle and a job id: 32 lower-case hexadecimal digits. */
function isId(value: unknown): value is string {
  return typeof value === "string" && /^[0-9a-f]{32}$/.test(value);
}

/** The address of a route, its placeholders filled in with `values`. */
export function address<Kind extends FixedKind>(kind: Kind): string;
export function address<Kind extends RouteKind>(kind: Kind, values: RouteValues<Kind>): string;
export function address(kind: RouteKind, values: Readonly<Record<string, string>> = {}): string {
  return routes[kind].path.replace(/<(\w+)>/g, (_, name: string) => values[name]!);
}

/** A request the shell takes, by its route and what the route's placeholders hold. */
export type RouteMatch = {
  [Kind in RouteKind]: { kind: Kind; values: RouteValues<Kind> };
}[RouteKind];

/** The placeholders' values when `path` has the shape of `pattern`, else null. */
function valuesIn(pattern: string, path: string): Record<string, string> | null {
  const expected = pattern.split("/");
  const given = path.split("/");
  if (expected.length !== given.length) return null;
  const values: Record<string, string> = {};
  for (const [i, segment] of expected.entries()) {
    const placeholder = /^<(\w+)>$/.exec(segment)?.[1];
    if (placeholder === undefined ? segment !== given[i] : !isId(given[i])) return null;
    if (placeholder !== undefined) values[placeholder] = given[i]!;
  }
  return values;
}

/**
 * The route a request takes, with its placeholders' values; null for a path the shell answers
 * as not found, or a method not the route's.
 */
export function routeOf(method: string, path: string): RouteMatch | null {
  for (const kind of routeKinds) {
    const route = routes[kind];
    const values = valuesIn(route.path, path);
    if (values !== null && method === route.method) {
      return { kind, values } as RouteMatch;
    }
  }
  return null;
}

type Members = Readonly<Record<string, unknown>>;

function membersOf(value: unknown): Members | null {
  return typeof value === "object" && value !== null && !Array.isArray(value)
    ? (value as Members)
    : null;
}

function isCount(value: unknown): value is number {
  return typeof value === "number" && Number.isSafeInteger(value) && value >= 0;
}

function isOptionalText(value: unknown): value is string | undefined {
  return value === undefined || typeof value === "string";
}

function isTextList(value: unknown): value is string[] {
  return Array.isArray(value) && value.every((item) => typeof item === "string");
}

/** An item the shell holds for the page, a file or a folder, as offers and `choose_folder` give it. */
function readItem(value: unknown): ShellFile | null {
  const { handle, name, size, type, folder } = membersOf(value) ?? {};
  return isId(handle) &&
    typeof name === "string" &&
    isCount(size) &&
    typeof type === "string" &&
    typeof folder === "boolean"
    ? { handle, name, size, type, folder }
    : null;
}

/** Every item of a list, or null when it is empty or one is not an item. */
function readItems(value: unknown): ShellFile[] | null {
  if (!Array.isArray(value) || value.length === 0) return null;
  const items = value.map(readItem);
  return items.every((item) => item !== null) ? items : null;
}

/** Readers of a JSON object by the name in one member, each taking only what its name holds. */
type Readers<Union extends object, Tag extends keyof Union> = {
  readonly [Name in Union[Tag] & string]: (
    members: Members,
  ) => Extract<Union, Record<Tag, Name>> | null;
};

function readTagged<Union extends object, Tag extends keyof Union>(
  readers: Readers<Union, Tag>,
  tag: Tag,
  value: unknown,
): Union | null {
  const members = membersOf(value);
  const name = members?.[tag as string];
  if (members === null || typeof name !== "string" || !Object.hasOwn(readers, name)) return null;
  return readers[name as keyof typeof readers](members);
}

/** A job's state as `GET /native/job/<job>` answers it, with what the page reads of each. */
export type JobState =
  | { readonly state: "running"; readonly done: number; readonly total: number }
  | {
      readonly state: "done";
      readonly size: number;
      readonly name?: string;
      readonly type?: string;
      /** An opened container restored a folder. */
      readonly folder?: true;
      /** A sealed folder's entries left out of its archive (links, special files), by path. */
      readonly leftOut?: readonly string[];
    }
  | { readonly state: "failed"; readonly message: string }
  | { readonly state: "cancelled" };

const jobStateReaders: Readers<JobState, "state"> = {
  running: ({ done, total }) =>
    isCount(done) && isCount(total) ? { state: "running", done, total } : null,
  done: ({ size, name, type, folder, left_out: leftOut }) =>
    isCount(size) &&
    isOptionalText(name) &&
    isOptionalText(type) &&
    (folder === undefined || typeof folder === "boolean") &&
    (leftOut === undefined || isTextList(leftOut))
      ? {
          state: "done",
          size,
          name,
          type,
          ...(folder === true && { folder }),
          ...(leftOut !== undefined && { leftOut }),
        }
      : null,
  failed: ({ message }) => (typeof message === "string" ? { state: "failed", message } : null),
  cancelled: () => ({ state: "cancelled" }),
};

/** Every state a job can be in. */
export const jobStates = Object.keys(jobStateReaders);

/** The job's state in a shell's answer, or null for anything that is not one. */
export function parseJobState(value: unknown): JobState | null {
  return readTagged(jobStateReaders, "state", value);
}

export type FileTabId = Extract<WorkingTabId, "file-encrypt" | "file-decrypt">;

export function isFileTab(value: unknown): value is FileTabId {
  return value === "file-encrypt" || value === "file-decrypt";
}

/** What the shell tells the page, one event an answer. */
export type ShellOffer =
  | { readonly event: "drop-enter" }
  | { readonly event: "drop-leave" }
  | {
      readonly event: "files";
      /** Dropped on the window, or opened with the program from the desktop. */
      readonly via: "drop" | "open";
      /** Decryption when every item is a file that starts as a container does, else encryption. */
      readonly module: FileTabId;
      /** Every item given together, in order; at least one. */
      readonly files: readonly ShellFile[];
    };

const offerReaders: Readers<ShellOffer, "event"> = {
  "drop-enter": () => ({ event: "drop-enter" }),
  "drop-leave": () => ({ event: "drop-leave" }),
  files: ({ via, module, files }) => {
    const items = readItems(files);
    return (via === "drop" || via === "open") && isFileTab(module) && items !== null
      ? { event: "files", via, module, files: items }
      : null;
  },
};

/** Every event the shell offers. */
export const offerEvents = Object.keys(offerReaders);

/** The offer in a shell's answer, or null for anything that is not one. */
export function parseOffer(value: unknown): ShellOffer | null {
  return readTagged(offerReaders, "event", value);
}

const answerReaders = {
  offers: parseOffer,
  chosen: (value: unknown): ShellFile | null => {
    const { handle, name, size, type } = membersOf(value) ?? {};
    return isId(handle) && typeof name === "string" && isCount(size) && typeof type === "string"
      ? { handle, name, size, type }
      : null;
  },
  choose_folder: readItem,
  upload: (value: unknown) => idIn(value, "handle"),
  seal: (value: unknown) => idIn(value, "job"),
  open: (value: unknown) => idIn(value, "job"),
  job: parseJobState,
  job_save: (value: unknown) => {
    const saved = membersOf(value)?.saved;
    return typeof saved === "string" ? { saved } : null;
  },
} satisfies Partial<Record<RouteKind, (value: unknown) => object | null>>;

function idIn<Member extends string>(value: unknown, member: Member) {
  const id = membersOf(value)?.[member];
  return isId(id) ? ({ [member]: id } as Record<Member, string>) : null;
}

/** The routes whose success carries a JSON body for the page to read. */
export type AnsweredKind = keyof typeof answerReaders;
export type AnswerOf<Kind extends AnsweredKind> = NonNullable<
  ReturnType<(typeof answerReaders)[Kind]>
>;

export const answeredKinds = Object.keys(answerReaders) as AnsweredKind[];

/** What a route's successful answer holds, or null when its body is not of that shape. */
export function readAnswer<Kind extends AnsweredKind>(
  kind: Kind,
  body: unknown,
): AnswerOf<Kind> | null {
  const read = answerReaders[kind] as (value: unknown) => AnswerOf<Kind> | null;
  return read(body);
}

/** The texts of the shell's question before closing. */
interface CloseQuestion {
  readonly title: string;
  readonly detail: string;
  readonly save: string;
  readonly discard: string;
  readonly cancel: string;
}

/** What the shell calls in the page, by these names. */
interface ShellCalls {
  /** The question's texts, or null when no result would be lost. */
  closeQuestion(): CloseQuestion | null;
  /** Saves every result never saved, as its panel's button does. */
  saveUnsaved(): Promise<void>;
  /** A press at (x, y), made after the shell had handed the page `keys` key presses. */
  inputPress(keys: number, x: number, y: number): void;
}

/** The property of `window` that holds the calls while the page can answer them. */
export const shellCallsProperty = "harborShell";

declare global {
  interface Window {
    [shellCallsProperty]?: Partial<ShellCalls>;
  }
}

const callNames: Readonly<Record<keyof ShellCalls, true>> = {
  closeQuestion: true,
  saveUnsaved: true,
  inputPress: true,
};

/**
 * Answers the shell's `calls` from now on, beside the calls other parts of the page answer;
 * returns what takes them back.
 */
export function answerShellCalls(calls: Partial<ShellCalls>, win: Window = window): () => void {
  const answered = (win[shellCallsProperty] ??= {});
  Object.assign(answered, calls);
  return () => {
    for (const name of Object.keys(calls)) delete answered[name as keyof ShellCalls];
  };
}

/** The name of every call the shell makes into the page. */
export const shellCallNames = Object.keys(callNames);
