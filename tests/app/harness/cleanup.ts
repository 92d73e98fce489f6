import type { ChildProcess } from "node:child_process";

/** Children still running, and whether each leads a process group of its own. */
const running = new Map<ChildProcess, boolean>();

function killAll(): void {
  for (const [child, leadsGroup] of running) {
    if (child.pid === undefined) continue;
    try {
      process.kill(leadsGroup ? -child.pid : child.pid, "SIGKILL");
    } catch {
      // already gone
    }
  }
  running.clear();
}

process.once("exit", killAll);

/** Makes sure `child`, and its process group when it leads one, dies with the test process. */
export function killOnExit(child: ChildProcess, leadsGroup = false): void {
  running.set(child, leadsGroup);
  child.once("exit", () => running.delete(child));
}
