// @vitest-environment jsdom
import { screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import {
  advance,
  installBlobReading,
  openModule,
  recordDownloads,
  renderWorkspace,
  settle,
} from "./testing/harness";

describe("keys of the workspace", () => {
  it("Ctrl+S saves the shown result, and nothing before there is one", async () => {
    installBlobReading();
    const downloads = recordDownloads();
    const { user } = renderWorkspace();
    await user.keyboard("{Control>}s{/Control}");
    expect(downloads.started).toHaveLength(0);

    await user.type(screen.getByLabelText("PLAINTEXT TO ENCRYPT"), "tide tables");
    await user.type(screen.getByLabelText("PROTECTION PASSWORD"), "pw");
    await user.click(screen.getByRole("button", { name: "ENCRYPT CONTENT" }));
    await advance(600);
    await settle(() => screen.queryByTestId("encrypted-output") !== null);
    await user.keyboard("{Control>}s{/Control}");
    expect(downloads.started.map((download) => download.name)).toEqual([
      "harbor-cipher-secure-block.txt",
    ]);
  });

  it.each([
    ["ENCRYPT FILE", 1],
    ["DECRYPT FILE", 1],
    ["DECRYPT TEXT", 1],
    ["ENCRYPT TEXT", 0],
  ])("Ctrl+O in %s opens what the module opens", async (module, opened) => {
    const clicks = vi.spyOn(HTMLInputElement.prototype, "click").mockImplementation(() => {});
    const { user } = renderWorkspace();
    await openModule(user, module);
    await user.keyboard("{Control>}o{/Control}");
    expect(
      clicks.mock.contexts.filter((input) => (input as HTMLInputElement).type === "file"),
    ).toHaveLength(opened);
    clicks.mockRestore();
  });
});
