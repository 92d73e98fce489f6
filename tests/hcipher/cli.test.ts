// The command line: usage, where passwords come from, where results go, what is printed.
import { spawn } from "node:child_process";
import { mkdirSync, readFileSync, truncateSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { failureMessage } from "../../ui/engine/engineError";
import { nodeOpenContainer } from "../vectors/nodeCipher";
import { hcipher, hcipherBinary, listing, newFolder, passwordFile } from "./hcipher";

const ALPHABET =
  "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!@#$%^&*()_+-=[]{}|;:,.<>?";

describe("usage", () => {
  it.each([
    [[]],
    [["frobnicate"]],
    [["encrypt"]],
    [["encrypt", "a", "--bogus"]],
    [["decrypt", "a", "--passphrase-file", "p", "--passphrase-fd", "0"]],
    [["decrypt", "a", "--passphrase-fd", "zero"]],
  ])("%j is wrong usage, exit status 2", (args) => {
    const run = hcipher(args, { cwd: newFolder() });
    expect(run.status).toBe(2);
    expect(run.stderr).not.toBe("");
  });

  it.each([
    [["frobnicate"], 'Unknown command "frobnicate". Run with --help for the commands.\n'],
    [["encrypts", "a.txt"], 'Unknown command "encrypts". Run with --help for the commands.\n'],
    [[], "A subcommand is required\nRun with --help for more information.\n"],
  ])("%j is answered by what is wrong", (args, message) => {
    const run = hcipher(args, { cwd: newFolder() });
    expect([run.status, run.stderr]).toEqual([2, message]);
  });

  it("--help names every command and exits 0", () => {
    const run = hcipher(["--help"], { cwd: newFolder() });
    expect(run.status).toBe(0);
    const help = run.stdout.toString();
    for (const command of ["encrypt", "decrypt", "encrypt-text", "decrypt-text", "generate"]) {
      expect(help).toContain(command);
    }
  });

  it.each(["encrypt", "decrypt", "verify", "encrypt-text", "decrypt-text", "verify-text"])(
    "%s --help lists each option with its value's name, in words alone",
    (command) => {
      const run = hcipher([command, "--help"], { cwd: newFolder() });
      expect(run.status).toBe(0);
      const help = run.stdout.toString();
      expect(help).toMatch(/^ {2}FILE {2,}\S/m);
      expect(help).toMatch(/^ {2}--passphrase-file FILE {2,}Read/m);
      // The argument parser's own tokens.
      for (const token of ["TEXT", "REQUIRED", "Excludes", "UINT", ":INT"]) {
        expect(help).not.toContain(token);
      }
    },
  );
});

describe("passwords", () => {
  it("an empty password is refused and nothing is written", () => {
    const folder = newFolder();
    writeFileSync(join(folder, "a.txt"), "text");
    const run = hcipher(["encrypt", ...passwordFile(folder, ""), "a.txt"], { cwd: folder });
    expect(run.stderr).toBe("The password is empty.\n");
    expect(run.status).toBe(1);
    expect(listing(folder)).toEqual(["a.txt"]);
  });

  it("a file gives its first line without the line end; a descriptor leaves the rest unread", () => {
    const folder = newFolder();
    writeFileSync(join(folder, "pw"), "pass word\r\nsecond line\n");
    const block = hcipher(["encrypt-text", "--passphrase-fd", "0"], {
      cwd: folder,
      input: "pass word\nthe text, from the same stream",
    });
    expect(block.status).toBe(0);
    const run = hcipher(["decrypt-text", "--passphrase-file", "pw"], {
      cwd: folder,
      input: block.stdout,
    });
    expect(run.stdout.toString()).toBe("the text, from the same stream");
  });

  it("the terminal is asked twice, without echo, with the strength shown between", async () => {
    const folder = newFolder();
    writeFileSync(join(folder, "a.txt"), "text");
    // `script` gives the program a terminal of its own; answers go in once each prompt is shown.
    const child = spawn("script", ["-qec", `${hcipherBinary} encrypt a.txt`, "/dev/null"], {
      cwd: folder,
    });
    let screen = "";
    let answered = 0;
    child.stdout.on("data", (chunk: Buffer) => {
      screen += chunk.toString();
      const prompts = screen.match(/password: /gi)?.length ?? 0;
      for (; answered < prompts; answered++) child.stdin.write("Harbour-pass 42\n");
    });
    await new Promise((done) => child.on("exit", done));
    expect(screen).toContain("Password: ");
    expect(screen).toContain(
      "Strength: Excellent (4/4). Excellent level of corporate security! Complies with military AES-256 standards.",
    );
    expect(screen).toContain("Repeat password: ");
    expect(screen).not.toContain("Harbour-pass");
    const opened = nodeOpenContainer(
      readFileSync(join(folder, "a.txt.hcipher")),
      "Harbour-pass 42",
    );
    expect(opened.content.toString()).toBe("text");
  });

  it("a large file shows its progress on a terminal, unless -q", async () => {
    const folder = newFolder();
    writeFileSync(join(folder, "pw"), "pw\n");
    writeFileSync(join(folder, "large.bin"), "");
    truncateSync(join(folder, "large.bin"), 2 ** 30);
    const screens = [];
    for (const quiet of ["", "-q"]) {
      const command = `${hcipherBinary} encrypt ${quiet} --passphrase-file pw -o - large.bin >/dev/null`;
      const child = spawn("script", ["-qec", command, "/dev/null"], { cwd: folder });
      let screen = "";
      child.stdout.on("data", (chunk: Buffer) => (screen += chunk.toString()));
      await new Promise((done) => child.on("exit", done));
      screens.push(screen);
    }
    expect(screens[0]).toMatch(/\d+%  \d+\.\d MB\/s  \d+:\d\d left/);
    expect(screens[1]).toBe("");
  });

  it("without a terminal or a password option the program says what to give", () => {
    const run = hcipher(["decrypt-text"], { cwd: newFolder(), input: "x" });
    expect(run.status).toBe(1);
    expect(run.stderr).toContain("--passphrase-file");
  });
});

describe("results", () => {
  it("encrypt writes beside the file and stores the type the window would", () => {
    const folder = newFolder();
    mkdirSync(join(folder, "docs"));
    const cases = [
      ["notes.txt", "text/plain"],
      ["scan.pdf", "application/pdf"],
      ["data.unknownext", "application/octet-stream"],
      ["README", "application/octet-stream"],
    ];
    for (const [name] of cases) writeFileSync(join(folder, "docs", name!), "content");
    for (const [name, type] of cases) {
      const run = hcipher(["encrypt", ...passwordFile(folder, "pw"), `docs/${name}`], {
        cwd: folder,
      });
      expect(run.stderr).toBe(`Wrote docs/${name}.hcipher\n`);
      const container = readFileSync(join(folder, "docs", `${name}.hcipher`));
      expect(JSON.parse(nodeOpenContainer(container, "pw").metadataJson)).toEqual({ name, type });
    }
    expect(listing(folder)).toEqual(["docs"]);
  });

  it.each([
    // Sparse: 64 GiB that take no room, just over the cipher's bound for one message.
    ["a file", "huge.bin", [2 ** 36]],
    // Two halves, each of which would fit: the folder's archive holds both.
    ["a folder", "Huge", [2 ** 35, 2 ** 35]],
  ])(
    "%s beyond what one container holds is refused before anything is written",
    (_, input, sizes) => {
      const folder = newFolder();
      const files = sizes.length > 1 ? sizes.map((_, i) => join(input, `part${i}.bin`)) : [input];
      if (sizes.length > 1) mkdirSync(join(folder, input));
      files.forEach((file, i) => {
        writeFileSync(join(folder, file), "");
        truncateSync(join(folder, file), sizes[i]);
      });
      const run = hcipher(["encrypt", input], { cwd: folder });
      expect(run.stderr).toBe(`${failureMessage("tooLarge")}\n`);
      expect(run.status).toBe(1);
      expect(listing(folder)).toEqual([input]);
    },
  );

  it("-o - writes to standard output, -q prints nothing else", () => {
    const folder = newFolder();
    writeFileSync(join(folder, "a.txt"), "content");
    const sealed = hcipher(["encrypt", "-q", "-o", "-", ...passwordFile(folder, "pw"), "a.txt"], {
      cwd: folder,
    });
    expect(sealed.stderr).toBe("");
    const opened = hcipher(["decrypt", "-o", "-", ...passwordFile(folder, "pw"), "-"], {
      cwd: folder,
      input: sealed.stdout,
    });
    expect(opened.stderr).toBe("");
    expect(opened.stdout.toString()).toBe("content");
    expect(listing(folder)).toEqual(["a.txt"]);
  });

  it("generate prints sixteen characters of the alphabet, new every time", () => {
    const folder = newFolder();
    const passwords = [1, 2].map(() => hcipher(["generate"], { cwd: folder }).stdout.toString());
    for (const password of passwords) {
      expect(password).toMatch(/^.{16}\n$/);
      for (const c of password.trim()) expect(ALPHABET).toContain(c);
    }
    expect(passwords[0]).not.toBe(passwords[1]);
  });

  it("text results go to -o under the same never-overwrite rule", () => {
    const folder = newFolder();
    writeFileSync(join(folder, "block.txt"), "taken");
    const run = hcipher(["encrypt-text", "-o", "block.txt", ...passwordFile(folder, "pw")], {
      cwd: folder,
      input: "text",
    });
    expect(run.stderr).toBe("Wrote ./block (1).txt\n");
    expect(readFileSync(join(folder, "block.txt"), "utf8")).toBe("taken");
    const back = hcipher(["decrypt-text", ...passwordFile(folder, "pw"), "block (1).txt"], {
      cwd: folder,
    });
    expect(back.stdout.toString()).toBe("text");
  });
});
