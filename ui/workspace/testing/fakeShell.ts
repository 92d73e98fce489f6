import { vi } from "vitest";
import type { ShellFile } from "../../model/types";
import { routeOf } from "../shell/protocol";

/** A request the page made of the fake shell, its body as JSON, as text or as the bytes sent. */
export interface ShellRequest {
  readonly method: string;
  readonly address: string;
  readonly body: unknown;
}

/** How every job ends once it is polled: null keeps it running. */
export type JobEnd =
  | {
      state: "done";
      size: number;
      name?: string;
      type?: string;
      folder?: boolean;
      left_out?: string[];
    }
  | { state: "failed"; message: string };

function json(status: number, body: unknown): Response {
  return Response.json(body, { status });
}

function empty(status: number): Response {
  return new Response(null, { status });
}

/**
 * Plays the window's shell on the page's origin: answers the native routes the way the shell
 * does, keeps what was uploaded and records every request. The test sets what the dialog holds,
 * how jobs end and which requests are refused.
 */
export function installFakeShell() {
  const requests: ShellRequest[] = [];
  const uploads = new Map<string, { size: number; pieces: Uint8Array[] }>();
  const cancelled = new Set<string>();
  // Offers not yet polled for, and the poll held while there is none.
  const offers: unknown[] = [];
  const held: { poll: ((response: Response) => void) | null } = { poll: null };
  // The handle each job works on.
  const jobHandles = new Map<string, string>();
  let next = 0;
  const newId = () => (++next).toString(16).padStart(32, "0");
  const shell = {
    requests,
    uploads,
    /** Files the user's latest choice in the system dialog holds. */
    chosen: [] as ShellFile[],
    jobEnd: { state: "done", size: 1234 } as JobEnd | null,
    /** How the jobs on a given handle end, in place of `jobEnd`. */
    jobEndsByHandle: new Map<string, JobEnd | null>(),
    /** The folder the folder dialog gives; null when the user cancels it. */
    folderChoice: null as ShellFile | null,
    /** The jobs whose result was saved, which the shell can show in the file manager. */
    saved: new Set<string>(),
    /** The count a running job reports. */
    running: { done: 0, total: 1 },
    /** How long a poll of a running job is held before it is answered, as the shell holds it. */
    runningHoldMs: 0,
    /** An answer to the next seal or open in place of a job. */
    jobRefusal: null as { status: number; message: string } | null,
    saveFailure: null as string | null,
    /** Gives the page an event on its poll of offers, now or on its next poll. */
    offer(event: unknown) {
      if (held.poll) held.poll(json(200, event));
      else offers.push(event);
      held.poll = null;
    },
    /** The requests to addresses starting with `prefix`. */
    sent(prefix: string) {
      return requests.filter((request) => request.address.startsWith(prefix));
    },
    /** The seals or opens asked for: the handle each named and the password it sent. */
    jobsAsked(kind: "seal" | "open") {
      return requests.flatMap(({ method, address, body }) => {
        const route = routeOf(method, address);
        return route?.kind === kind ? [{ handle: route.values.handle, password: body }] : [];
      });
    },
  };

  function answer(method: string, address: string, body: unknown): Response {
    const route = routeOf(method, address);
    switch (route?.kind) {
      case "chosen": {
        const { name, size } = body as { name: string; size: number };
        const file = shell.chosen.find((held) => held.name === name && held.size === size);
        return file ? json(200, file) : empty(404);
      }
      case "upload": {
        const handle = newId();
        uploads.set(handle, { size: (body as { size: number }).size, pieces: [] });
        return json(200, { handle });
      }
      case "upload_piece": {
        const target = uploads.get(route.values.handle);
        if (!target) return empty(404);
        target.pieces.push(new Uint8Array(body as ArrayBuffer));
        return empty(204);
      }
      case "choose_folder":
        return shell.folderChoice ? json(200, shell.folderChoice) : empty(204);
      case "seal":
      case "open": {
        const refusal = shell.jobRefusal;
        shell.jobRefusal = null;
        if (refusal) return json(refusal.status, { message: refusal.message });
        const job = newId();
        jobHandles.set(job, route.values.handle);
        return json(200, { job });
      }
      case "job": {
        const { job } = route.values;
        if (cancelled.has(job)) return json(200, { state: "cancelled" });
        const handle = jobHandles.get(job)!;
        const end = shell.jobEndsByHandle.has(handle)
          ? shell.jobEndsByHandle.get(handle)!
          : shell.jobEnd;
        return json(
          200,
          end ? { ...end, done: 1, total: 1 } : { state: "running", ...shell.running },
        );
      }
      case "job_cancel":
        cancelled.add(route.values.job);
        return empty(204);
      case "job_save":
        if (shell.saveFailure) return json(500, { message: shell.saveFailure });
        shell.saved.add(route.values.job);
        return json(200, { saved: (body as { name: string }).name });
      case "job_show":
        return empty(shell.saved.has(route.values.job) ? 204 : 409);
      case "job_discard":
      case "notice":
      case "clipboard":
        return empty(204);
      default:
        return empty(404);
    }
  }

  vi.stubGlobal("fetch", async (address: string, init: RequestInit = {}) => {
    const method = init.method ?? "GET";
    const raw = init.body;
    const isJson = new Headers(init.headers).get("Content-Type") === "application/json";
    const body = typeof raw === "string" && isJson ? JSON.parse(raw) : (raw ?? null);
    requests.push({ method, address, body });
    const kind = routeOf(method, address)?.kind;
    if (kind === "job" && shell.runningHoldMs > 0) {
      const now = answer(method, address, body);
      if ((await now.clone().json()).state !== "running") return now;
      await new Promise((resolve) => setTimeout(resolve, shell.runningHoldMs));
      return answer(method, address, body);
    }
    if (kind !== "offers") return answer(method, address, body);
    // A newer poll replaces the held one, which ends with no event.
    held.poll?.(empty(204));
    held.poll = null;
    if (offers.length > 0) return json(200, offers.shift());
    return new Promise<Response>((resolve) => (held.poll = resolve));
  });
  return shell;
}

export type FakeShell = ReturnType<typeof installFakeShell>;
