// @vitest-environment jsdom
import "@testing-library/jest-dom/vitest";
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { catalogues } from "../catalogue";
import { StatusMonitorPanel } from "./StatusMonitorPanel";

afterEach(cleanup);

describe("the status monitor's progress bar", () => {
  it.each([
    ["en", "read", 12, "Reading the file"],
    ["en", "seal", 57, "Encrypting"],
    ["es", "open", 80, "Descifrando"],
    ["es", "save", 99, "Preparando la descarga"],
  ] as const)("in %s shows the %s stage at %i%%", (language, stage, percent, label) => {
    render(
      <StatusMonitorPanel
        securityStatus="idle"
        statusMessage="working"
        operationProgress={{ stage, percent }}
        t={catalogues[language]}
      />,
    );
    const bar = screen.getByRole("progressbar", { name: label });
    expect(bar).toHaveAttribute("aria-valuenow", String(percent));
    expect(bar).toHaveTextContent(`${label}${percent}%`);
  });

  it("is absent when no large file is being worked on", () => {
    render(
      <StatusMonitorPanel
        securityStatus="secure"
        statusMessage="done"
        operationProgress={null}
        t={catalogues.en}
      />,
    );
    expect(screen.queryByRole("progressbar")).toBeNull();
  });
});
