import { spawnSync } from "node:child_process";

/** An exFAT file system mounted for a test, or why it could not be. */
export interface ExfatStick {
  /** Why nothing was mounted; undefined once mounted. */
  skipped: string | undefined;
  unmount(): void;
}

/**
 * Makes the exFAT image `image` and mounts it at `at` as a USB stick often is: every file is
 * everyone's (umask=000), whatever mode it was created with, so nothing there is private. Needs
 * root, a loop device and exfat-fuse.
 */
export function mountExfat(image: string, at: string): ExfatStick {
  let loop = "";
  const steps: [string, () => string[]][] = [
    ["truncate", () => ["-s", "16M", image]],
    ["mkfs.exfat", () => [image]],
    ["losetup", () => ["-f", "--show", image]],
    ["mount.exfat-fuse", () => ["-o", "umask=000,allow_other", loop, at]],
  ];
  let skipped = process.getuid?.() === 0 ? undefined : "mounting a file system needs root";
  for (const [command, args] of steps) {
    if (skipped !== undefined) break;
    const step = spawnSync(command, args());
    if (step.status !== 0) skipped = `${command} failed: ${step.stderr?.toString() ?? step.error}`;
    if (command === "losetup") loop = step.stdout.toString().trim();
  }
  return {
    skipped,
    unmount() {
      spawnSync("umount", [at]);
      if (loop !== "") spawnSync("losetup", ["-d", loop]);
    },
  };
}
