// @vitest-environment jsdom
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { act, StrictMode } from "react";
import { hydrateRoot } from "react-dom/client";
import { afterEach, expect, it, vi } from "vitest";
import { renderFirstFrame } from "./firstFrame";
import { Workspace } from "./workspace/Workspace";

const pageStart = readFileSync(resolve(import.meta.dirname, "public/page-start.js"), "utf8");
const stamp = () => document.querySelector("[data-page-start]")!.textContent;

afterEach(() => document.body.replaceChildren());

it("is taken over by the script as it stands, stamped as the script stamps it", async () => {
  const root = document.createElement("div");
  root.innerHTML = renderFirstFrame();
  document.body.append(root);
  expect(stamp()).toBe("");
  expect(root.querySelector("[style]")).toBeNull();
  // As the entry page runs it, after the frame's markup and before the page's script.
  new Function(pageStart)();
  const startStamp = stamp();
  expect(startStamp).toBe(`[${new Date(performance.timeOrigin).toLocaleTimeString()}]`);
  const heading = root.querySelector("h1")!;
  const shownText = root.textContent;

  const recovered: unknown[] = [];
  // React's development build reports the style attributes left out, which it does not add back.
  const reported = vi.spyOn(console, "error").mockImplementation(() => {});
  await act(async () => {
    hydrateRoot(
      root,
      <StrictMode>
        <Workspace />
      </StrictMode>,
      { onRecoverableError: (error) => recovered.push(error) },
    );
  });
  reported.mockRestore();

  // Nothing was drawn anew: the frame's own nodes are the page's, with the same texts.
  expect(recovered).toEqual([]);
  expect(heading.isConnected).toBe(true);
  expect(root.textContent).toBe(shownText);
  expect(stamp()).toBe(startStamp);
});
