// @vitest-environment jsdom
import "@testing-library/jest-dom/vitest";
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { BrandLogo, customLogoKey, isLocalImageAddress, logoUpdatedEvent } from "./BrandLogo";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  localStorage.clear();
});

const raiseUpdate = () => act(() => void window.dispatchEvent(new Event(logoUpdatedEvent)));
const replacement = () => screen.queryByRole("img", { name: "Custom Logo" });
const emblems = () => screen.queryAllByRole("img", { name: "Harbor Cipher" });

describe("crystal emblem", () => {
  it("gives each emblem on the page its own definitions, and every reference stays inside it", () => {
    render(
      <>
        <BrandLogo size={18} />
        <BrandLogo size={60} />
      </>,
    );
    const drawings = emblems();
    expect(drawings).toHaveLength(2);
    const ids = drawings.map((svg) => [...svg.querySelectorAll("[id]")].map((node) => node.id));
    expect(new Set(ids.flat()).size).toBe(ids.flat().length);

    for (const [index, svg] of drawings.entries()) {
      const references = [...svg.outerHTML.matchAll(/url\(#([^)]+)\)/g)].map((m) => m[1]!);
      // Fills, strokes, filters and the mask all point at definitions of the same drawing.
      expect(new Set(references.map((id) => id.replace(/^[^-]*-/, "")))).toEqual(
        new Set([
          "back-glow",
          "neon-glow",
          "neon-glow-flat",
          "neon-glow-strong",
          "crystal-edge-grad",
          "keyhole-mask",
          "blue-bright",
          "blue-mid",
          "blue-neon",
          "purple-neon",
          "purple-deep",
          "magenta-bright",
          "magenta-deep",
          "blue-bright-r",
          "blue-mid-r",
          "blue-neon-r",
          "purple-neon-r",
          "purple-deep-r",
          "magenta-bright-r",
        ]),
      );
      for (const id of references) expect(ids[index]).toContain(id);
    }
    expect(drawings.map((svg) => svg.getAttribute("width"))).toEqual(["18", "60"]);
  });
});

describe("replacement logo", () => {
  it.each([
    ["absent", null, false],
    ["an empty text", "", false],
    ["an image address", "data:image/png;base64,iVBORw0KGgo=", true],
  ])("with the key %s when placed, shows the replacement: %s", (_, stored, replaced) => {
    if (stored !== null) localStorage.setItem(customLogoKey, stored);
    render(<BrandLogo size={60} className="extra" />);
    if (replaced) {
      const image = replacement()!;
      expect(image).toHaveAttribute("src", stored);
      expect(image).toHaveAttribute("referrerpolicy", "no-referrer");
      expect(image).toHaveClass("extra", "object-contain", "rounded-lg");
      expect(image).toHaveStyle({ width: "60px", height: "60px" });
      expect(emblems()).toHaveLength(0);
    } else {
      expect(replacement()).toBeNull();
      expect(emblems()[0]).toHaveClass("extra");
    }
  });

  it("shows the emblem for an address off the page's origin, also when it replaces a local one", () => {
    localStorage.setItem(customLogoKey, "data:image/png;base64,AAAA");
    render(<BrandLogo size={18} />);
    expect(replacement()).not.toBeNull();
    for (const address of ["http://10.0.0.1/beacon.png", "javascript:alert(1)"]) {
      localStorage.setItem(customLogoKey, address);
      raiseUpdate();
      expect(replacement()).toBeNull();
      expect(emblems()).toHaveLength(1);
    }
  });

  it("reads the key again only when the update event is raised, until it is removed", () => {
    const { unmount } = render(<BrandLogo />);
    localStorage.setItem(customLogoKey, "/brand/logo.png");
    expect(replacement()).toBeNull();
    raiseUpdate();
    expect(replacement()).toHaveAttribute("src", "/brand/logo.png");
    expect(replacement()).toHaveStyle({ width: "100%", height: "100%" });

    localStorage.removeItem(customLogoKey);
    raiseUpdate();
    expect(emblems()).toHaveLength(1);

    const stopped = vi.spyOn(window, "removeEventListener");
    unmount();
    expect(stopped).toHaveBeenCalledWith(logoUpdatedEvent, expect.any(Function));
  });

  it("reports a storage failure on the error channel and keeps what it showed", () => {
    localStorage.setItem(customLogoKey, "data:image/png;base64,AAAA");
    render(<BrandLogo size={18} />);
    const refusal = new DOMException("The operation is insecure.", "SecurityError");
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw refusal;
    });
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    raiseUpdate();
    expect(errors).toHaveBeenCalledWith("Failed to load custom logo:", refusal);
    expect(replacement()).toHaveAttribute("src", "data:image/png;base64,AAAA");
  });
});

describe("local image addresses", () => {
  it.each<[string, string, boolean]>([
    ["hcipher://app/index.html", "data:image/png;base64,iVBORw0KGgo=", true],
    ["hcipher://app/index.html", "DATA:image/svg+xml,<svg/>", true],
    ["hcipher://app/index.html", "blob:hcipher://app/0b6c0e0a", true],
    ["hcipher://app/index.html", "/brand/logo.png", true],
    ["hcipher://app/index.html", "logo.png", true],
    ["hcipher://app/index.html", "hcipher://app/assets/logo.png", true],
    ["hcipher://app/index.html", "hcipher://elsewhere/logo.png", false],
    ["hcipher://app/index.html", "http://10.0.0.1/beacon.png", false],
    ["hcipher://app/index.html", "https://example.com/logo.png", false],
    ["hcipher://app/index.html", "//10.0.0.1/beacon.png", false],
    ["hcipher://app/index.html", "javascript:alert(1)", false],
    ["hcipher://app/index.html", "file:///usr/share/pixmaps/logo.png", false],
    ["http://127.0.0.1:5173/", "/logo.png", true],
    ["http://127.0.0.1:5173/", "http://127.0.0.1:5173/logo.png", true],
    ["http://127.0.0.1:5173/", "http://127.0.0.1:8080/logo.png", false],
    ["http://127.0.0.1:5173/", "https://127.0.0.1:5173/logo.png", false],
    ["http://127.0.0.1:5173/", "http://localhost:5173/logo.png", false],
    ["http://127.0.0.1:5173/", "http://[::1", false],
  ])("on %s, %s may be shown: %s", (page, address, local) => {
    expect(isLocalImageAddress(address, new URL(page))).toBe(local);
  });
});
