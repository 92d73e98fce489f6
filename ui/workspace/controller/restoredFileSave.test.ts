import { describe, expect, it } from "vitest";
import { restoredFileSaveName } from "./restoredFileSave";

describe("restoredFileSaveName", () => {
  it("keeps a stored name, else takes the container's name without its extension", () => {
    const cases: Array<[string | undefined, string, string]> = [
      ["photo.png", "anything.hcipher", "photo.png"],
      // A stored name is offered as it will be saved: in the folder, visible, unspoofed.
      ["../report 1.pdf", "x.hcipher", "_report 1.pdf"],
      ["invoice\u202efdp.sh", "x.hcipher", "invoice_fdp.sh"],
      [undefined, ".bashrc.hcipher", "bashrc"],
      [undefined, "photo.png.hcipher", "photo.png"],
      [undefined, "NOTES.HCIPHER", "NOTES"],
      ["", "notes.hcipher", "download"],
      [undefined, "received.bin", "received.bin"],
      [undefined, ".hcipher", "restored-file"],
      [undefined, "photo.hcipher.hcipher", "photo.hcipher"],
    ];
    for (const [stored, container, offered] of cases)
      expect([stored, container, restoredFileSaveName(stored, container)]).toEqual([
        stored,
        container,
        offered,
      ]);
  });
});
