// The page's side of the window protocol against docs/window.md, which the shell follows too: a
// route, an answer, a job state, an offered event or a call changed on one side alone fails here.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import {
  address,
  answeredKinds,
  jobStates,
  offerEvents,
  parseJobState,
  parseOffer,
  readAnswer,
  routeOf,
  routes,
  shellCallNames,
  shellCallsProperty,
  type AnsweredKind,
  type RouteKind,
  type RouteValues,
} from "./protocol";

const root = resolve(import.meta.dirname, "../../..");
const windowDoc = readFileSync(resolve(root, "docs/window.md"), "utf8");

/** The rows of the first table under `## heading`, each cell by its column's header. */
function documentedTable(heading: string): Record<string, string>[] {
  const section = windowDoc.split(/^## /m).find((part) => part.startsWith(`${heading}\n`)) ?? "";
  const lines = section.split("\n");
  const start = lines.findIndex((line) => line.startsWith("|"));
  if (start < 0) return [];
  const end = lines.findIndex((line, i) => i > start && !line.startsWith("|"));
  const cells = (line: string) =>
    line
      .split("|")
      .slice(1, -1)
      .map((cell) => cell.trim());
  // The header, the line under it, then the rows.
  const [header = [], , ...rows] = lines.slice(start, end < 0 ? undefined : end).map(cells);
  return rows.map((row) => Object.fromEntries(header.map((name, i) => [name, row[i] ?? ""])));
}

/** The text between the backticks of a cell written as code. */
function code(cell: string | undefined): string {
  return /^`(.*)`$/.exec(cell ?? "")?.[1] ?? `not code: ${cell}`;
}

/** The names a cell gives in backticks, in order. */
function codeWords(cell: string | undefined): string[] {
  return [...(cell ?? "").matchAll(/`([^`]+)`/g)].map(([, word]) => word!);
}

const documentedRoutes = documentedTable("Routes").map((row) => ({
  method: row.method!,
  path: code(row.path),
  kind: code(row.kind) as RouteKind,
  part: row.part!,
  answer: row.answer!,
}));

const handle = "0123456789abcdef".repeat(2);
const job = "fedcba9876543210".repeat(2);
const ids: Readonly<Record<string, string>> = { handle, job };

/** An item of an offer, as the document gives its members. */
const item = { handle, name: "report.pdf", size: 5, type: "application/pdf", folder: false };

/** A value of the kind the document gives each member of an answer or an offer. */
const sampleMembers: Readonly<Record<string, unknown>> = {
  ...item,
  job,
  saved: "report (1).pdf",
  via: "drop",
  module: "file-decrypt",
  files: [item, { ...item, name: "Album", type: "inode/directory", folder: true }],
};

function without(members: Record<string, unknown>, left: string) {
  return Object.fromEntries(Object.entries(members).filter(([name]) => name !== left));
}

describe("the routes", () => {
  it("are the ones docs/window.md lists: method, path, kind and part", () => {
    const row = (method: string, path: string, kind: string, part: string) =>
      `${method} ${path} ${kind} ${part}`;
    const documented = documentedRoutes.map((r) => row(r.method, r.path, r.kind, r.part));
    const page = Object.entries(routes).map(([kind, r]) => row(r.method, r.path, kind, r.part));
    expect(documented).not.toEqual([]);
    expect(page.sort()).toEqual(documented.sort());
  });

  it("take each documented path back to its route, and build it again from its values", () => {
    for (const { method, path, kind } of documentedRoutes) {
      const values = Object.fromEntries(
        [...path.matchAll(/<(\w+)>/g)].map(([, name]) => [name, ids[name!]]),
      );
      const filled = address(kind, values as RouteValues<RouteKind>);
      expect(filled).toBe(path.replace(/<(\w+)>/g, (_, name: string) => ids[name]!));
      expect(routeOf(method, filled)).toEqual({ kind, values });
    }
  });

  it("leave a path the shell does not find, or another method, to no route", () => {
    const cases: Array<[method: string, path: string]> = [
      ["POST", `/native/seal/${handle.toUpperCase()}`],
      ["POST", `/native/open/${handle.slice(1)}`],
      ["POST", `/native/upload/${handle}0`],
      ["POST", "/native/seal/%2e%2e%2f%2e%2e%2fetc%2fpasswd"],
      ["POST", `/native/seal/${handle}/`],
      ["POST", "/native/chosen/"],
      ["GET", `/native/job/${job}/rename`],
      ["GET", `/native/file/${handle}`],
      ["GET", "/native/"],
      ["GET", "/native/chosen"],
      ["POST", `/native/job/${job}`],
      ["GET", `/native/job/${job}/save`],
      ["POST", "/native/offers"],
      ["DELETE", "/native/notice"],
    ];
    for (const [method, path] of cases) {
      expect([method, path, routeOf(method, path)]).toEqual([method, path, null]);
    }
  });
});

describe("the answers", () => {
  it("are read for exactly the routes the document answers with 200 and a body", () => {
    const documented = documentedRoutes.filter(({ answer }) => answer.startsWith("200"));
    expect([...answeredKinds].sort()).toEqual(documented.map(({ kind }) => kind).sort());
  });

  it("take the members the document names, and nothing that lacks one", () => {
    const shaped = documentedRoutes.flatMap(({ kind, answer }) => {
      const members = [...answer.matchAll(/"(\w+)":/g)].map(([, name]) => name!);
      return members.length > 0 ? [{ kind: kind as AnsweredKind, members }] : [];
    });
    expect(shaped).not.toEqual([]);
    for (const { kind, members } of shaped) {
      const body = Object.fromEntries(members.map((name) => [name, sampleMembers[name]]));
      expect([kind, readAnswer(kind, body)]).toEqual([kind, body]);
      for (const left of members) {
        expect([kind, left, readAnswer(kind, without(body, left))]).toEqual([kind, left, null]);
      }
      expect([kind, readAnswer(kind, [body])]).toEqual([kind, null]);
    }
  });
});

describe("the jobs", () => {
  it("have the states the document lists", () => {
    const documented = documentedTable("Jobs").map((row) => code(row.state));
    expect(documented).not.toEqual([]);
    expect([...jobStates].sort()).toEqual(documented.sort());
  });

  it("are read from an answer only in a documented state with its members", () => {
    const cases: Array<[answer: unknown, state: unknown]> = [
      [
        { state: "running", done: 3, total: 8 },
        { state: "running", done: 3, total: 8 },
      ],
      [
        { state: "done", done: 8, total: 8, size: 96, name: "a.txt", type: "text/plain" },
        { state: "done", size: 96, name: "a.txt", type: "text/plain" },
      ],
      [
        { state: "done", done: 8, total: 8, size: 96 },
        { state: "done", size: 96 },
      ],
      [
        { state: "done", done: 8, total: 8, size: 96, name: "Album", folder: true },
        { state: "done", size: 96, name: "Album", folder: true },
      ],
      [
        { state: "done", done: 8, total: 8, size: 96, folder: false, left_out: ["a/link", "fifo"] },
        { state: "done", size: 96, leftOut: ["a/link", "fifo"] },
      ],
      [{ state: "done", size: 96, folder: "yes" }, null],
      [{ state: "done", size: 96, left_out: "a/link" }, null],
      [{ state: "done", size: 96, left_out: [3] }, null],
      [
        { state: "failed", message: "Bad key." },
        { state: "failed", message: "Bad key." },
      ],
      [{ state: "cancelled" }, { state: "cancelled" }],
      [{ state: "running", done: 3 }, null],
      [{ state: "running", done: -1, total: 8 }, null],
      [{ state: "running", done: 1.5, total: 8 }, null],
      [{ state: "done", size: "96" }, null],
      [{ state: "done", size: 96, name: 7 }, null],
      [{ state: "failed" }, null],
      [{ state: "paused" }, null],
      [{ state: "toString" }, null],
      [{}, null],
      [[{ state: "cancelled" }], null],
      ["cancelled", null],
      [null, null],
    ];
    for (const [answer, state] of cases) {
      expect([answer, parseJobState(answer)]).toEqual([answer, state]);
    }
  });
});

describe("the offers", () => {
  const documented = documentedTable("Offers").map((row) => ({
    event: code(row.event),
    members: codeWords(row.members),
  }));

  it("are the events the document lists", () => {
    expect(documented).not.toEqual([]);
    expect([...offerEvents].sort()).toEqual(documented.map(({ event }) => event).sort());
  });

  it("are taken with the members the document names, and not without one", () => {
    for (const { event, members } of documented) {
      const offer = Object.fromEntries(
        members.map((name) => [name, name === "event" ? event : sampleMembers[name]]),
      );
      expect(parseOffer(offer)).toEqual(offer);
      for (const left of members) {
        expect([event, left, parseOffer(without(offer, left))]).toEqual([event, left, null]);
      }
    }
    expect(parseOffer({ event: "constructor" })).toBeNull();
  });

  it("take a list of items only when it holds at least one, each with every member", () => {
    const offer = { event: "files", via: "open", module: "file-encrypt" };
    const lists: unknown[] = [
      [],
      item,
      [item, null],
      [{ ...item, folder: "no" }],
      [{ ...item, size: -1 }],
      [{ ...item, handle: handle.toUpperCase() }],
      ...Object.keys(item).map((left) => [item, without(item, left)]),
    ];
    for (const files of lists)
      expect([files, parseOffer({ ...offer, files })]).toEqual([files, null]);
    expect(parseOffer({ ...offer, files: [item] })).toEqual({ ...offer, files: [item] });
  });

  it("come as one item in the answer of a folder dialog", () => {
    const folder = { ...item, name: "Album", type: "inode/directory", folder: true };
    expect(readAnswer("choose_folder", folder)).toEqual(folder);
    expect(readAnswer("choose_folder", [folder])).toBeNull();
    expect(readAnswer("choose_folder", without(folder, "folder"))).toBeNull();
  });
});

describe("the calls into the page", () => {
  it("are the functions the document names, on the property it names", () => {
    const calls = documentedTable("Calls into the page").map((row) =>
      /window\.(\w+)\??\.(\w+)(?:\?\.)?\(/.exec(code(row.call))?.slice(1),
    );
    expect(calls).not.toEqual([]);
    expect(calls.map((call) => call?.[0])).toEqual(calls.map(() => shellCallsProperty));
    expect([...shellCallNames].sort()).toEqual(calls.map((call) => call?.[1]).sort());
  });
});
